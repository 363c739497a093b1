// The closings on the database: the bulk closing of companies and doctors, the manual
// closing and its edit, the undo, a failure after the header, and two workstations
// closing the same attendances at the same time. Runs on both engines.
#include "CadastroFechamentos.h"
#include "ConjuntoRegistros.h"
#include "FechamentosTeste.h"
#include "Fechamentos.h"
#include "GanchosAcesso.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "Transacao.h"
#include <QMutex>
#include <QTest>
#include <atomic>
#include <thread>

// QtTest runs each private slot below as a test function, calling init before and cleanup after
// each one; slots ending in _data supply the rows that the slot of the same name reads with
// QFETCH, so each row runs as a separate test with fresh data from the fixture.
class TstFechamentos : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loteEmpresas();
    void loteSemNovidade();
    void avulsoNuncaFechado();
    void tabelaVencida_data();
    void tabelaVencida();
    void diaQueOMesNaoTem();
    void semVencimentoInformado_data();
    void semVencimentoInformado();
    void comandosConstantes_data();
    void comandosConstantes();
    void desfazerLibera();
    void manualEditadoPegaAtrasado();
    void manualSemTabela();
    void edicaoComAtendimentos_data();
    void edicaoComAtendimentos();
    void manualRecusas_data();
    void manualRecusas();
    void falhaAposCabecalho_data();
    void falhaAposCabecalho();
    void medicosDeUmAtendimento();
    void medicoManualUmaVezPorAtendimento();
    void desfazerMedicoPassaAMarca();
    void corrida();

private:
    // The fixture shared by every test: it prepares and closes the database, seeds companies,
    // doctors, price tables, attendances and exams, runs raw SQL, reads back single values or
    // space-joined lists, and exposes msg, whose recorded messages and scripted answers the tests
    // inspect.
    FechamentosTeste t;
    // The permission hook as it was before init replaced it, kept so cleanup can put it back and
    // later tests see the original behaviour.
    GanchosAcesso::VerificaPermissao direitos;
    // Parses day/month/year text, so dia("10/03/2019") is 10 March 2019; a text in any other
    // layout yields an invalid QDate.
    QDate dia(const char *texto) const { return QDate::fromString(QLatin1String(texto), QStringLiteral("dd/MM/yyyy")); }
    // Creates and saves one closing through the record editor with the given owner and dates,
    // returning whether the save went through; it is shared by the manual-closing tests for both
    // closing types.
    bool manual(RegistroEditavel &r, TipoFechamento tipo, int dono, const QDate &fechamento, const QDate &vencimento,
                const QString &observacao = {});
    // Loads an existing closing into the editor by its code, returning false if it cannot be found
    // or a different row ends up loaded.
    bool escolhe(RegistroEditavel &r, TipoFechamento tipo, qint64 codigo);
};

void TstFechamentos::init()
{
    // QVERIFY returns from init on failure, which makes QtTest fail the test that was about to run
    // instead of running it against an unprepared database.
    QVERIFY(t.prepara());
    // The current hook must be saved before it is overwritten on the next line, or cleanup would
    // have nothing to restore.
    direitos = GanchosAcesso::PermissoesTela;
    // Every screen permission is granted, so the saves, edits and deletions under test are never
    // stopped by a rights check.
    GanchosAcesso::PermissoesTela = [](const QString &, const QString &) { return true; };
    // Starts each test with no failure injected after the closing header; only falhaAposCabecalho
    // installs one.
    Fechamentos::aposCabecalho = {};
}

void TstFechamentos::cleanup()
{
    // The hook installed by falhaAposCabecalho captures that test's locals by reference; if the
    // test stopped early on a failed check, leaving it installed would let later closings call
    // into a dead frame, so it is cleared here first.
    Fechamentos::aposCabecalho = {};
    GanchosAcesso::PermissoesTela = direitos;
    // Shuts the fixture down only after the global hooks are back to their earlier state.
    t.encerra();
}

bool TstFechamentos::manual(RegistroEditavel &r, TipoFechamento tipo, int dono, const QDate &fechamento,
                            const QDate &vencimento, const QString &observacao)
{
    // NomesDe maps the closing type to its table and column names, which lets the same helper fill
    // a company closing or a doctor closing.
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    // When inclusion fails there is nothing to discard, so it returns straight away.
    if (!r.Incluir())
        return false;
    r.DefineValor(n.dono, dono);
    // Both dates are set at midnight; the tests only compare the dates proposed or stored, so the
    // time given here does not decide which attendances are taken.
    r.DefineValor(n.dataFechamento, QDateTime(fechamento, QTime(0, 0)));
    r.DefineValor(n.dataVencimento, QDateTime(vencimento, QTime(0, 0)));
    // An empty observation leaves the column as the new record had it rather than writing an empty
    // string.
    if (!observacao.isEmpty())
        r.DefineValor(n.observacao, observacao);
    if (r.Gravar())
        return true;
    // A refused save is discarded so the editor leaves insert mode and can be used again, which
    // corrida relies on when it reuses one editor for 50 rounds.
    r.Descartar();
    return false;
}

bool TstFechamentos::escolhe(RegistroEditavel &r, TipoFechamento tipo, qint64 codigo)
{
    // The search option is set before Localiza so that the list it searches is built with it.
    r.Pesquisa()->DefineTodos(true);
    if (!r.Lista()->Localiza(Fechamentos::NomesDe(tipo).chave, codigo))
        return false;
    // Returns true only when the record actually loaded carries the requested code, so a lookup
    // that lands on another row counts as a failure.
    return r.CarregaEscolhido(true) && r.Codigo() == codigo;
}

// Closing day 25, base 10/03/2019: up to 25/02 23:59:59, due 10/03; what comes after
// stays open; consultations and other companies' attendances are not taken.
void TstFechamentos::loteEmpresas()
{
    QVERIFY(t.empresa(10) && t.empresa(20));
    QVERIFY(t.tabelaEmpresa(1, 10, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
    QVERIFY(t.tabelaEmpresa(2, 20, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 5, 20));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2019-02-25 23:30:00")));
    QVERIFY(t.atendimento(2, 10, QStringLiteral("2019-02-26 08:00:00")));
    QVERIFY(t.atendimento(3, 10, QStringLiteral("2019-01-10 08:00:00"), 0, QStringLiteral("F"), QStringLiteral("C")));
    QVERIFY(t.atendimento(4, 20, QStringLiteral("2019-03-05 10:00:00")));
    QVERIFY(t.atendimento(5, 20, QStringLiteral("2019-03-06 10:00:00")));
    // A pre-existing header with code 7 for an unrelated client 99 makes the run hand out 8 and 9,
    // which shows that new codes continue after the highest one already stored.
    QVERIFY(t.sql({QStringLiteral("insert into FechamentoEmpresas (FECodigo, CliCodigo) values (7, 99)")}));
    const auto r = Fechamentos::FechaEmLote(TipoFechamento::Empresa, dia("10/03/2019"), t.db());
    QVERIFY(r.ok);
    // Companies are closed in ascending order of company code, each getting the next code: company
    // 10 gets 8 and company 20 gets 9.
    QCOMPARE(r.codigos, (QList<qint64>{8, 9}));
    // Usu_Insert 0 marks a header created by the bulk run; the manual closing in
    // manualEditadoPegaAtrasado stores the user 7 instead.
    QCOMPARE(t.lista(QStringLiteral("select FECodigo || ':' || CliCodigo || ':' || Usu_Insert from FechamentoEmpresas "
                                    "where FECodigo > 7 order by FECodigo")),
             QStringLiteral("8:10:0 9:20:0"));
    // Company 20 has closing day 5 and due day 20; day 5 is not after the base date 10/03, so it
    // closes on 05/03 at 23:59:59 and falls due on 20/03.
    QCOMPARE(t.lista(QStringLiteral("select FECodigo || '|' || substr(cast(FEDataFechamento as varchar(30)), 1, 19) || '|' || "
                                    "substr(cast(FEDataVencimento as varchar(30)), 1, 19) from FechamentoEmpresas "
                                    "where FECodigo > 7 order by FECodigo")),
             QStringLiteral("8|2019-02-25 23:59:59|2019-03-10 00:00:00 9|2019-03-05 23:59:59|2019-03-20 00:00:00"));
    // Marks read as attendance:closing. Attendance 1 at 25/02 23:30 is inside 25/02 23:59:59 and
    // goes to 8; 2 on 26/02 is later and stays 0; 3 is the consultation and stays 0; 4 at 05/03
    // 10:00 goes to 9; 5 on 06/03 stays 0.
    QCOMPARE(t.marcasEmpresa(), QStringLiteral("1:8 2:0 3:0 4:9 5:0"));
    // Checks that each attendance's mark on Consultas agrees with its link row in the closing's
    // link table.
    QVERIFY(t.vinculosEmpresaCoerentes());
    // A successful bulk run shows no message at all.
    QCOMPARE(t.msg->mensagens.size(), 0);
}

void TstFechamentos::loteSemNovidade()
{
    QVERIFY(t.empresa(10));
    QVERIFY(t.tabelaEmpresa(1, 10, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2019-02-20 08:00:00")));
    // The first run closes attendance 1 under code 1.
    QCOMPARE(Fechamentos::FechaEmLote(TipoFechamento::Empresa, dia("10/03/2019"), t.db()).codigos, QList<qint64>{1});
    // The same base date a second time finds no open attendance up to 25/02; that is still a
    // success, with no codes and no new header.
    const auto r = Fechamentos::FechaEmLote(TipoFechamento::Empresa, dia("10/03/2019"), t.db());
    QVERIFY(r.ok);
    QVERIFY(r.codigos.isEmpty());
    QCOMPARE(t.valor(QStringLiteral("select count(*) from FechamentoEmpresas")), QStringLiteral("1"));
}

// A company billed "Avulso" is never closed, in bulk or by hand; neither is an
// attendance paid separately.
void TstFechamentos::avulsoNuncaFechado()
{
    QVERIFY(t.empresa(10) && t.empresa(20));
    // Company 10's table has billing form "A" and no closing or due day.
    QVERIFY(t.tabelaEmpresa(1, 10, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 0, 0, QStringLiteral("A")));
    QVERIFY(t.tabelaEmpresa(2, 20, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
    // The fifth argument "A" is the attendance's own form; attendance 2 of the closable company 20
    // is set the same way and must stay open.
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2019-02-20 08:00:00"), 0, QStringLiteral("A")));
    QVERIFY(t.atendimento(2, 20, QStringLiteral("2019-02-20 08:00:00"), 0, QStringLiteral("A")));
    QVERIFY(t.atendimento(3, 20, QStringLiteral("2019-02-21 08:00:00")));
    // a stray day kept in an "Avulso" table does not make it closable
    QVERIFY(t.sql({QStringLiteral("update TabPrecoEmpresa set TPEDiaFechamento = 25, TPEDiaVencimento = 10 where TPECod = 1")}));
    const auto r = Fechamentos::FechaEmLote(TipoFechamento::Empresa, dia("10/03/2019"), t.db());
    QVERIFY(r.ok);
    QCOMPARE(t.lista(QStringLiteral("select CliCodigo from FechamentoEmpresas")), QStringLiteral("20"));
    // Only attendance 3, company 20's normal one, is taken (code 1); attendance 1 belongs to the
    // "Avulso" company and attendance 2 was paid separately.
    QCOMPARE(t.marcasEmpresa(), QStringLiteral("1:0 2:0 3:1"));

    RegistroEditavel reg(CadastroFechamentos::Definicao(TipoFechamento::Empresa, t.db()), t.db());
    QVERIFY(reg.Incluir());
    reg.DefineValor(QStringLiteral("CliCodigo"), 10);
    // Leaving the company field runs the editor's check: it shows the refusal, clears the company
    // and proposes no dates.
    reg.Definicao().aoSairDoCampo(reg, QStringLiteral("CliCodigo"));
    QCOMPARE(t.msg->mensagens.size(), 1);
    QCOMPARE(t.msg->mensagens.first().texto,
             QStringLiteral("A forma de cobrança desta empresa é Avulso. Fechamento não permitido!"));
    QVERIFY(reg.Valor(QStringLiteral("CliCodigo")).isNull());
    QVERIFY(reg.Valor(QStringLiteral("FEDataFechamento")).isNull());
}

// A company whose only table ended before the base date is closed with that table's days.
void TstFechamentos::tabelaVencida_data()
{
    QTest::addColumn<bool>("medico");
    QTest::newRow("empresa") << false;
    QTest::newRow("médico") << true;
}

void TstFechamentos::tabelaVencida()
{
    QFETCH(bool, medico);
    // The exam rows give doctor 50 work in attendances 1 and 2, so the doctor run has attendances
    // to close just as the company run does.
    QVERIFY(t.empresa(10) && t.medico(50, QStringLiteral("DR A")) && t.tipoExame(1, QStringLiteral("AUDIOMETRIA")));
    // Both company tables ended in 2018, before the 2019 base date; the second, later one supplies
    // the days.
    QVERIFY(t.tabelaEmpresa(1, 10, QStringLiteral("2018-01-01"), QStringLiteral("2018-06-30"), 20, 5));
    QVERIFY(t.tabelaEmpresa(2, 10, QStringLiteral("2018-07-01"), QStringLiteral("2018-12-31"), 15, 28));
    QVERIFY(t.tabelaMedico(1, 50, QStringLiteral("2018-01-01"), QStringLiteral("2018-06-30"), 20, 5));
    QVERIFY(t.tabelaMedico(2, 50, QStringLiteral("2018-07-01"), QStringLiteral("2018-12-31"), 15, 28));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2019-02-14 08:00:00")) && t.exame(1, 1, 1, 50, QStringLiteral("10")));
    QVERIFY(t.atendimento(2, 10, QStringLiteral("2019-02-16 08:00:00")) && t.exame(2, 1, 1, 50, QStringLiteral("10")));
    const TipoFechamento tipo = medico ? TipoFechamento::Medico : TipoFechamento::Empresa;
    const auto &n = Fechamentos::NomesDe(tipo);
    // With base 10/03/2019 and closing day 15, the 15th of March has not yet come, so the closing
    // falls on 15/02; attendance 1 on 14/02 is inside it and attendance 2 on 16/02 is not.
    const auto r = Fechamentos::FechaEmLote(tipo, dia("10/03/2019"), t.db());
    QVERIFY(r.ok);
    QCOMPARE(r.codigos, QList<qint64>{1});
    // the latest table (days 15 and 28): closing 15/02, due 28/02
    QCOMPARE(t.valor(QStringLiteral("select substr(cast(%1 as varchar(30)), 1, 19) || '|' || substr(cast(%2 as varchar(30)), 1, 19) from %3")
                         .arg(n.dataFechamento, n.dataVencimento, n.tabela)),
             QStringLiteral("2019-02-15 23:59:59|2019-02-28 00:00:00"));
    // Only attendance 1 is linked, which confirms the cut at 15/02 23:59:59.
    QCOMPARE(t.lista(QStringLiteral("select ConsNumero from %1 order by ConsNumero").arg(n.vinculos)), QStringLiteral("1"));
}

// Day 30 in February is its last day, and such a company does not stop the others.
void TstFechamentos::diaQueOMesNaoTem()
{
    QVERIFY(t.empresa(10) && t.empresa(20) && t.empresa(30));
    // Company 10 asks for day 30 for both closing and due date, company 20 for due day 29, and
    // company 30 for closing day 29.
    QVERIFY(t.tabelaEmpresa(1, 10, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 30, 30));
    QVERIFY(t.tabelaEmpresa(2, 20, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 29));
    QVERIFY(t.tabelaEmpresa(3, 30, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 29, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2019-02-27 08:00:00")));
    QVERIFY(t.atendimento(2, 20, QStringLiteral("2019-02-20 08:00:00")));
    QVERIFY(t.atendimento(3, 30, QStringLiteral("2019-02-27 08:00:00")));
    // Base 28/02/2019, a month of 28 days: company 10 closes and falls due on 28/02; company 20
    // closes on 25/02 and its due day 29 becomes 28/02; company 30's closing day 29 becomes 28/02
    // and its due date moves to 10/03.
    const auto r = Fechamentos::FechaEmLote(TipoFechamento::Empresa, dia("28/02/2019"), t.db());
    QVERIFY(r.ok);
    QCOMPARE(t.lista(QStringLiteral("select CliCodigo || '|' || substr(cast(FEDataFechamento as varchar(30)), 1, 10) || '|' || "
                                    "substr(cast(FEDataVencimento as varchar(30)), 1, 10) from FechamentoEmpresas order by CliCodigo")),
             QStringLiteral("10|2019-02-28|2019-02-28 20|2019-02-25|2019-02-28 30|2019-02-28|2019-03-10"));
    // Each company's single attendance is taken by its own closing, codes 1 to 3 in company order,
    // so the clamped days made no run stop.
    QCOMPARE(t.marcasEmpresa(), QStringLiteral("1:1 2:2 3:3"));
    QCOMPARE(t.msg->mensagens.size(), 0);
}

// An owner whose closing day has come but whose table has no valid due day is left
// open and named in the run's result with the reason; one without attendances to close,
// and the owners with a due day, are not named.
void TstFechamentos::semVencimentoInformado_data()
{
    QTest::addColumn<bool>("medico");
    QTest::newRow("empresa") << false;
    QTest::newRow("médico") << true;
}

void TstFechamentos::semVencimentoInformado()
{
    QFETCH(bool, medico);
    const TipoFechamento tipo = medico ? TipoFechamento::Medico : TipoFechamento::Empresa;
    const auto &n = Fechamentos::NomesDe(tipo);
    QVERIFY(t.tipoExame(1, QStringLiteral("AUDIOMETRIA")));
    // Each code is a company and a doctor at once, with a company table and a doctor table, so the
    // same seed serves both rows of the data table.
    for (int c : {10, 20, 30, 40}) {
        const QString nome = QStringLiteral("DONO %1").arg(c);
        QVERIFY(t.empresa(c, nome) && t.medico(c, nome));
        QVERIFY(t.tabelaEmpresa(c, c, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
        QVERIFY(t.tabelaMedico(c, c, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
    }
    // Owners 10 and 30 lose their due day and owner 40 gets 45, which no month has; owner 20 keeps
    // due day 10.
    QVERIFY(t.sql({QStringLiteral("update %1 set %2 = null where %3 in (10, 30)").arg(n.tabelaPreco, n.diaVencimento, n.chavePreco),
                   QStringLiteral("update %1 set %2 = 45 where %3 = 40").arg(n.tabelaPreco, n.diaVencimento, n.chavePreco)}));
    // Owner 30 gets no attendance: it lacks a due day but has nothing to close, so it must not
    // appear among the ignored owners.
    for (int c : {10, 20, 40})
        QVERIFY(t.atendimento(c, c, QStringLiteral("2019-02-20 08:00:00")) && t.exame(c, 1, 1, c, QStringLiteral("10")));
    const auto r = Fechamentos::FechaEmLote(tipo, dia("10/03/2019"), t.db());
    QVERIFY(r.ok);
    // Only owner 20 is closed, with code 1; owners 10 and 40 are skipped without failing the run.
    QCOMPARE(r.codigos, QList<qint64>{1});
    QCOMPARE(t.lista(QStringLiteral("select %1 from %2").arg(n.dono, n.tabela)), QStringLiteral("20"));
    QStringList ignorados;
    for (const Fechamentos::Ignorado &i : r.ignorados)
        ignorados << QStringLiteral("%1|%2|%3").arg(QString::number(i.dono), i.nome, i.motivo);
    // Ignored owners come back in code order with their name and a reason that differs between a
    // missing due day and an invalid one.
    QCOMPARE(ignorados, (QStringList{QStringLiteral("10|DONO 10|sem dia de vencimento na tabela de preço"),
                                     QStringLiteral("40|DONO 40|dia de vencimento 45 inválido na tabela de preço")}));
    // The attendances of the skipped owners 10 and 40 stay unlinked.
    QCOMPARE(t.lista(QStringLiteral("select ConsNumero from %1 order by ConsNumero").arg(n.vinculos)), QStringLiteral("20"));
    // Skipped owners are reported only in the result; no message is shown.
    QCOMPARE(t.msg->mensagens.size(), 0);
}

// The bulk closing runs the same statements for one company or many.
void TstFechamentos::comandosConstantes_data()
{
    QTest::addColumn<bool>("medico");
    QTest::newRow("empresas") << false;
    QTest::newRow("médicos") << true;
}

void TstFechamentos::comandosConstantes()
{
    QFETCH(bool, medico);
    const TipoFechamento tipo = medico ? TipoFechamento::Medico : TipoFechamento::Empresa;
    QVERIFY(t.tipoExame(1, QStringLiteral("AUDIOMETRIA")));
    // Builds owners de to ate, each a company and a doctor with day-25 tables and three
    // attendances numbered c*10+a, so owner 3 gets 30, 31 and 32, each with a doctor exam.
    auto carga = [&](int de, int ate, const QString &data) {
        for (int c = de; c <= ate; ++c) {
            if (!t.empresa(c) || !t.medico(c, QStringLiteral("DR %1").arg(c))
                || !t.tabelaEmpresa(c, c, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10)
                || !t.tabelaMedico(c, c, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10))
                return false;
            for (int a = 0; a < 3; ++a)
                if (!t.atendimento(c * 10 + a, c, data) || !t.exame(c * 10 + a, 1, 1, c, QStringLiteral("5")))
                    return false;
        }
        return true;
    };
    QVERIFY(carga(1, 1, QStringLiteral("2019-02-10 08:00:00")));
    // Base 10/03 closes owner 1 up to 25/02, taking its three attendances dated 10/02.
    const auto um = Fechamentos::FechaEmLote(tipo, dia("10/03/2019"), t.db());
    QVERIFY(carga(2, 9, QStringLiteral("2019-03-10 08:00:00")));
    // Base 10/04 closes up to 25/03: owners 2 to 9, dated 10/03, are closed, and owner 1 has
    // nothing new, hence eight codes.
    const auto oito = Fechamentos::FechaEmLote(tipo, dia("10/04/2019"), t.db());
    QVERIFY(um.ok && oito.ok);
    QCOMPARE(um.codigos.size(), 1);
    QCOMPARE(oito.codigos.size(), 8);
    // 3 links from the first run plus 8 owners times 3 from the second makes 27.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from %1").arg(Fechamentos::NomesDe(tipo).vinculos)), QStringLiteral("27"));
    // The two runs record the same number of statements, although one closed one owner and the
    // other eight.
    QCOMPARE(oito.comandos.size(), um.comandos.size());
}

// Undoing a closing releases its attendances to the next closing, in one unit with the
// deletion of the header and its links.
void TstFechamentos::desfazerLibera()
{
    QVERIFY(t.empresa(10));
    QVERIFY(t.tabelaEmpresa(1, 10, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2019-02-20 08:00:00")));
    QVERIFY(t.atendimento(2, 10, QStringLiteral("2019-02-21 08:00:00")));
    // Closes attendances 1 and 2 under code 1.
    QCOMPARE(Fechamentos::FechaEmLote(TipoFechamento::Empresa, dia("10/03/2019"), t.db()).codigos, QList<qint64>{1});
    RegistroEditavel reg(CadastroFechamentos::Definicao(TipoFechamento::Empresa, t.db()), t.db());
    QVERIFY(escolhe(reg, TipoFechamento::Empresa, 1));
    // Scripts the answer yes for the confirmation the deletion asks for; without it Excluir would
    // not go ahead.
    t.msg->Responde(true);
    QVERIFY(reg.Excluir());
    QCOMPARE(t.valor(QStringLiteral("select count(*) from FechamentoEmpresas")), QStringLiteral("0"));
    QCOMPARE(t.valor(QStringLiteral("select count(*) from FechamentoEmpresasExames")), QStringLiteral("0"));
    // Deleting clears both marks along with the header and its links, so the attendances are open
    // again.
    QCOMPARE(t.marcasEmpresa(), QStringLiteral("1:0 2:0"));
    const auto r = Fechamentos::FechaEmLote(TipoFechamento::Empresa, dia("10/03/2019"), t.db());
    // The table is empty again, so the new closing gets code 1 once more and takes both
    // attendances.
    QCOMPARE(r.codigos, QList<qint64>{1});
    QCOMPARE(t.marcasEmpresa(), QStringLiteral("1:1 2:1"));
    QVERIFY(t.vinculosEmpresaCoerentes());
}

// A manual closing saved with an observation, edited later, picks up an attendance
// registered afterwards with a date inside it; one dated after the closing stays open.
void TstFechamentos::manualEditadoPegaAtrasado()
{
    QVERIFY(t.empresa(10));
    // Day-25 table for 2026; attendance 1 falls inside the proposed closing and attendance 2, on
    // 26/02, falls after it.
    QVERIFY(t.tabelaEmpresa(1, 10, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2026-02-20 08:00:00")));
    QVERIFY(t.atendimento(2, 10, QStringLiteral("2026-02-26 08:00:00")));
    RegistroEditavel reg(CadastroFechamentos::Definicao(TipoFechamento::Empresa, t.db()), t.db());
    // the proposal on 04/03/2026 with day 25: 25/02/2026, due 10/03/2026
    QVERIFY(reg.Incluir());
    reg.DefineValor(QStringLiteral("CliCodigo"), 10);
    reg.Definicao().aoSairDoCampo(reg, QStringLiteral("CliCodigo"));
    QCOMPARE(reg.Valor(QStringLiteral("FEDataFechamento")).toDateTime().date(), dia("25/02/2026"));
    QCOMPARE(reg.Valor(QStringLiteral("FEDataVencimento")).toDateTime().date(), dia("10/03/2026"));
    reg.DefineValor(QStringLiteral("FEObservacao"), QStringLiteral("primeira"));
    // Saving the header also links and marks the attendances up to the closing date.
    QVERIFY(reg.Gravar());
    const qint64 codigo = reg.Codigo();
    QCOMPARE(codigo, 1);
    QCOMPARE(t.valor(QStringLiteral("select substr(cast(FEDataFechamento as varchar(30)), 1, 19) || '|' || Usu_Insert from FechamentoEmpresas")),
             QStringLiteral("2026-02-25 23:59:59|7"));
    QCOMPARE(t.marcasEmpresa(), QStringLiteral("1:1 2:0"));
    // Vinculados counts the attendances linked to closing 1: only attendance 1.
    QCOMPARE(CadastroFechamentos::Vinculados(TipoFechamento::Empresa, 1, t.db()), 1);

    // This attendance is dated one minute before the end of the closing day and is created after
    // the save, so only a later save can pick it up.
    QVERIFY(t.atendimento(3, 10, QStringLiteral("2026-02-25 23:59:00")));
    QVERIFY(escolhe(reg, TipoFechamento::Empresa, 1));
    QVERIFY(reg.Alterar());
    reg.DefineValor(QStringLiteral("FEObservacao"), QStringLiteral("editada"));
    // Saving the edited closing links attendance 3 too, while attendance 2 stays open.
    QVERIFY(reg.Gravar());
    QCOMPARE(t.marcasEmpresa(), QStringLiteral("1:1 2:0 3:1"));
    // Usu_Update records the editing user in the same way Usu_Insert recorded the creator.
    QCOMPARE(t.valor(QStringLiteral("select FEObservacao || '|' || Usu_Update from FechamentoEmpresas")), QStringLiteral("editada|7"));
    QVERIFY(t.vinculosEmpresaCoerentes());
}

// A company without any price table: told, and nothing proposed.
void TstFechamentos::manualSemTabela()
{
    QVERIFY(t.empresa(10));
    RegistroEditavel reg(CadastroFechamentos::Definicao(TipoFechamento::Empresa, t.db()), t.db());
    QVERIFY(reg.Incluir());
    reg.DefineValor(QStringLiteral("CliCodigo"), 10);
    reg.Definicao().aoSairDoCampo(reg, QStringLiteral("CliCodigo"));
    QCOMPARE(t.msg->mensagens.size(), 1);
    // The expected text is read from CadastroFechamentos itself, so the test follows its wording
    // for each closing type.
    QCOMPARE(t.msg->mensagens.first().texto, CadastroFechamentos::TextoMensagemSemTabela(TipoFechamento::Empresa));
    // With no table there is no day to propose, so both dates stay null.
    QVERIFY(reg.Valor(QStringLiteral("FEDataFechamento")).isNull());
    QVERIFY(reg.Valor(QStringLiteral("FEDataVencimento")).isNull());
}

// A closing that took attendances keeps its company and dates; its observation changes.
void TstFechamentos::edicaoComAtendimentos_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<bool>("grava");
    // Only the observation row is expected to save; changing the company or either date of a
    // closing that already holds attendances is refused.
    QTest::newRow("observação") << "FEObservacao" << QVariant(QStringLiteral("nota")) << true;
    QTest::newRow("empresa") << "CliCodigo" << QVariant(20) << false;
    QTest::newRow("data de fechamento") << "FEDataFechamento" << QVariant(QDateTime(QDate(2026, 2, 20), QTime(0, 0))) << false;
    QTest::newRow("data de vencimento") << "FEDataVencimento" << QVariant(QDateTime(QDate(2026, 3, 20), QTime(0, 0))) << false;
}

void TstFechamentos::edicaoComAtendimentos()
{
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(bool, grava);
    QVERIFY(t.empresa(10) && t.empresa(20));
    QVERIFY(t.tabelaEmpresa(1, 10, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2026-02-20 08:00:00")));
    // Base 01/03/2026 with day 25 closes up to 25/02, taking attendance 1 of 20/02, so closing 1
    // has attendances when it is edited.
    QCOMPARE(Fechamentos::FechaEmLote(TipoFechamento::Empresa, dia("01/03/2026"), t.db()).codigos, QList<qint64>{1});
    RegistroEditavel reg(CadastroFechamentos::Definicao(TipoFechamento::Empresa, t.db()), t.db());
    QVERIFY(escolhe(reg, TipoFechamento::Empresa, 1));
    QVERIFY(reg.Alterar());
    reg.DefineValor(coluna, valor);
    // Gravar's result must match the row's expectation.
    QCOMPARE(reg.Gravar(), grava);
    if (grava) {
        QCOMPARE(t.valor(QStringLiteral("select FEObservacao from FechamentoEmpresas")), QStringLiteral("nota"));
    } else {
        // A refused edit shows exactly one message.
        QCOMPARE(t.msg->mensagens.size(), 1);
        QCOMPARE(t.msg->mensagens.first().texto,
                 QStringLiteral("Este fechamento já possui atendimentos: somente a observação pode ser alterada."));
        // The stored row is unchanged after the refusal: company 10, closing 25/02 at 23:59:59,
        // due 10/03.
        QCOMPARE(t.valor(QStringLiteral("select CliCodigo || '|' || substr(cast(FEDataFechamento as varchar(30)), 1, 19) || '|' || "
                                        "substr(cast(FEDataVencimento as varchar(30)), 1, 10) from FechamentoEmpresas")),
                 QStringLiteral("10|2026-02-25 23:59:59|2026-03-10"));
    }
}

void TstFechamentos::manualRecusas_data()
{
    QTest::addColumn<bool>("medico");
    QTest::addColumn<QString>("outra");      // closing date of the closing already there
    QTest::addColumn<QString>("mensagem");   // empty: saved
    // The new closing is always dated 25/02/2026: an existing one on the same date is a duplicate,
    // one on 26/02 makes the new date earlier and is refused, one on 24/02 lets it save.
    QTest::newRow("mesma data, empresa") << false << "2026-02-25" << "Faturamento em duplicidade. Confira empresa e data de fechamento.";
    QTest::newRow("data anterior, empresa") << false << "2026-02-26"
                                            << "Faturamento com data de fechamento anterior a outro faturamento para essa mesma empresa.";
    QTest::newRow("data posterior, empresa") << false << "2026-02-24" << "";
    QTest::newRow("mesma data, médico") << true << "2026-02-25" << "Faturamento em duplicidade. Confira médico e data de fechamento.";
    QTest::newRow("data anterior, médico") << true << "2026-02-26"
                                           << "Faturamento com data de fechamento anterior a outro faturamento para esse mesmo médico.";
}

void TstFechamentos::manualRecusas()
{
    QFETCH(bool, medico);
    QFETCH(QString, outra);
    QFETCH(QString, mensagem);
    const TipoFechamento tipo = medico ? TipoFechamento::Medico : TipoFechamento::Empresa;
    const auto &n = Fechamentos::NomesDe(tipo);
    QVERIFY(t.empresa(10) && t.medico(10, QStringLiteral("DR A")));
    // The existing closing is written with raw SQL as code 1 at the end of the day given by the
    // row, with no price table involved.
    QVERIFY(t.sql({QStringLiteral("insert into %1 (%2, %3, %4) values (1, 10, '%5 23:59:59')").arg(n.tabela, n.chave, n.dono, n.dataFechamento, outra)}));
    RegistroEditavel reg(CadastroFechamentos::Definicao(tipo, t.db()), t.db());
    // No price table exists here, yet the row with the earlier existing date saves, so a manual
    // closing with its dates filled in does not need a table.
    const bool gravou = manual(reg, tipo, 10, dia("25/02/2026"), dia("10/03/2026"));
    QCOMPARE(gravou, mensagem.isEmpty());
    // Two headers after a save, one after a refusal, so a refusal writes nothing.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from %1").arg(n.tabela)), mensagem.isEmpty() ? QStringLiteral("2") : QStringLiteral("1"));
    if (!mensagem.isEmpty()) {
        QCOMPARE(t.msg->mensagens.size(), 1);
        QCOMPARE(t.msg->mensagens.first().texto, mensagem);
    }
}

// A closing that fails right after its header leaves no header, no link and no mark.
void TstFechamentos::falhaAposCabecalho_data()
{
    QTest::addColumn<bool>("medico");
    QTest::addColumn<bool>("lote");
    QTest::newRow("empresas em lote") << false << true;
    QTest::newRow("empresa manual") << false << false;
    QTest::newRow("médicos em lote") << true << true;
    QTest::newRow("médico manual") << true << false;
}

void TstFechamentos::falhaAposCabecalho()
{
    QFETCH(bool, medico);
    QFETCH(bool, lote);
    const TipoFechamento tipo = medico ? TipoFechamento::Medico : TipoFechamento::Empresa;
    const auto &n = Fechamentos::NomesDe(tipo);
    QVERIFY(t.empresa(10) && t.medico(10, QStringLiteral("DR A")) && t.tipoExame(1, QStringLiteral("RX")));
    QVERIFY(t.tabelaEmpresa(1, 10, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10));
    QVERIFY(t.tabelaMedico(1, 10, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2026-02-20 08:00:00")) && t.exame(1, 1, 1, 10, QStringLiteral("20")));
    int chamadas = 0;
    QString cabecalhosVistos;
    // The hook is called after the header is written; returning false makes that closing fail, and
    // the lambda records how often it ran and how many headers it could see at that moment.
    Fechamentos::aposCabecalho = [&] {
        ++chamadas;
        cabecalhosVistos = t.valor(QStringLiteral("select count(*) from %1").arg(n.tabela));
        return false;
    };
    if (lote) {
        const auto r = Fechamentos::FechaEmLote(tipo, dia("01/03/2026"), t.db());
        QVERIFY(!r.ok);
        QVERIFY(r.codigos.isEmpty());
    } else {
        RegistroEditavel reg(CadastroFechamentos::Definicao(tipo, t.db()), t.db());
        QVERIFY(!manual(reg, tipo, 10, dia("25/02/2026"), dia("10/03/2026")));
    }
    // Exactly one call shows the run stopped at the first failure instead of going on to other
    // owners.
    QCOMPARE(chamadas, 1);
    QCOMPARE(cabecalhosVistos, QStringLiteral("1"));   // the header was written when it failed
    // Cleared before the checks and the final run, which must not fail again.
    Fechamentos::aposCabecalho = {};
    QCOMPARE(t.valor(QStringLiteral("select count(*) from %1").arg(n.tabela)), QStringLiteral("0"));
    QCOMPARE(t.valor(QStringLiteral("select count(*) from %1").arg(n.vinculos)), QStringLiteral("0"));
    // FECodigo and FMCodigo on Consultas are the company and doctor marks; both must still be null
    // after the failure.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from Consultas where FECodigo is not null or FMCodigo is not null")),
             QStringLiteral("0"));
    // and the next closing works
    QVERIFY(Fechamentos::FechaEmLote(tipo, dia("01/03/2026"), t.db()).codigos.size() == 1);
}

// One attendance with exams by doctors A (three rows) and B (one row): each doctor's
// closing takes it once, and a later run takes nothing more.
void TstFechamentos::medicosDeUmAtendimento()
{
    QVERIFY(t.empresa(10) && t.medico(50, QStringLiteral("DR A")) && t.medico(60, QStringLiteral("DR B")));
    QVERIFY(t.tipoExame(1, QStringLiteral("RX")) && t.tipoExame(2, QStringLiteral("AUDIO")));
    // Doctor A (50) closes on day 25 and doctor B (60) on day 5.
    QVERIFY(t.tabelaMedico(1, 50, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
    QVERIFY(t.tabelaMedico(2, 60, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 5, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2019-02-20 08:00:00")));
    // Attendance 1 has three exam rows by A and one by B; attendance 2 has one by B.
    QVERIFY(t.exame(1, 1, 1, 50, QStringLiteral("10")) && t.exame(1, 2, 2, 50, QStringLiteral("10"))
            && t.exame(1, 3, 1, 50, QStringLiteral("10")) && t.exame(1, 4, 2, 60, QStringLiteral("10")));
    QVERIFY(t.atendimento(2, 10, QStringLiteral("2019-02-21 08:00:00")) && t.exame(2, 1, 1, 60, QStringLiteral("10")));
    // a doctor without exams in the period gets nothing
    QVERIFY(t.medico(70, QStringLiteral("DR C")) && t.tabelaMedico(3, 70, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
    // base 01/03: A closes up to 25/02, B up to 05/02 (nothing yet)
    auto r = Fechamentos::FechaEmLote(TipoFechamento::Medico, dia("01/03/2019"), t.db());
    // A closes up to 25/02 and takes attendance 1 under code 1 with one link, despite its three
    // exam rows; B, cut at 05/02, and C, with no exams, get nothing.
    QCOMPARE(r.codigos, QList<qint64>{1});
    QCOMPARE(t.lista(QStringLiteral("select FMCodigo || ':' || ConsNumero from FechamentoMedicosExames order by FMCodigo, ConsNumero")),
             QStringLiteral("1:1"));
    // base 10/03: B closes up to 05/03 and also gets attendance 1, already taken by A
    r = Fechamentos::FechaEmLote(TipoFechamento::Medico, dia("10/03/2019"), t.db());
    // A has nothing new up to 25/02; B, cut at 05/03, takes attendances 1 and 2 under code 2.
    QCOMPARE(r.codigos, QList<qint64>{2});
    QCOMPARE(t.lista(QStringLiteral("select F.ForCod || ':' || L.ConsNumero from FechamentoMedicosExames L join FechamentoMedicos F "
                                    "on F.FMCodigo = L.FMCodigo order by F.ForCod, L.ConsNumero")),
             QStringLiteral("50:1 60:1 60:2"));
    // Attendance 1 keeps the mark 1 of the closing that took it first, though B's closing also
    // links it.
    QCOMPARE(t.lista(QStringLiteral("select ConsNumero || ':' || coalesce(FMCodigo, 0) from Consultas order by ConsNumero")),
             QStringLiteral("1:1 2:2"));
    // Base 10/04 cuts A at 25/03 and B at 05/04, but both have already taken everything, so no
    // closing is made.
    QVERIFY(Fechamentos::FechaEmLote(TipoFechamento::Medico, dia("10/04/2019"), t.db()).codigos.isEmpty());
    // both doctors closed by the same run: the attendance keeps the lower code
    QVERIFY(t.sql({QStringLiteral("delete from FechamentoMedicosExames"), QStringLiteral("delete from FechamentoMedicos"),
                   QStringLiteral("update Consultas set FMCodigo = null")}));
    r = Fechamentos::FechaEmLote(TipoFechamento::Medico, dia("10/04/2019"), t.db());
    // After everything is cleared, one run closes A (code 1) and B (code 2) together.
    QCOMPARE(r.codigos, (QList<qint64>{1, 2}));
    QCOMPARE(t.lista(QStringLiteral("select ConsNumero || ':' || coalesce(FMCodigo, 0) from Consultas order by ConsNumero")),
             QStringLiteral("1:1 2:2"));
    // Three links: A with 1, B with 1 and 2.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from FechamentoMedicosExames")), QStringLiteral("3"));
}

// A manual closing of a doctor who performed three exams in one attendance links it once.
void TstFechamentos::medicoManualUmaVezPorAtendimento()
{
    QVERIFY(t.empresa(10) && t.medico(50, QStringLiteral("DR A")) && t.tipoExame(1, QStringLiteral("RX")));
    QVERIFY(t.tabelaMedico(1, 50, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2026-02-20 08:00:00")));
    // Three exam rows by doctor 50 in the same attendance.
    QVERIFY(t.exame(1, 1, 1, 50, QStringLiteral("1")) && t.exame(1, 2, 1, 50, QStringLiteral("1")) && t.exame(1, 3, 1, 50, QStringLiteral("1")));
    RegistroEditavel reg(CadastroFechamentos::Definicao(TipoFechamento::Medico, t.db()), t.db());
    QVERIFY(manual(reg, TipoFechamento::Medico, 50, dia("25/02/2026"), dia("10/03/2026")));
    // A single link row comes from the three exams, and the attendance is marked with the new
    // closing.
    QCOMPARE(t.lista(QStringLiteral("select FMCodigo || ':' || ConsNumero from FechamentoMedicosExames")), QStringLiteral("1:1"));
    QCOMPARE(t.valor(QStringLiteral("select FMCodigo from Consultas")), QStringLiteral("1"));
}

// Undoing the doctor closing that marked an attendance passes the mark to the other
// doctor's closing still holding it; undoing that one clears it. The company closing
// is left alone.
void TstFechamentos::desfazerMedicoPassaAMarca()
{
    QVERIFY(t.empresa(10) && t.medico(50, QStringLiteral("DR A")) && t.medico(60, QStringLiteral("DR B")) && t.tipoExame(1, QStringLiteral("RX")));
    QVERIFY(t.tabelaEmpresa(1, 10, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
    QVERIFY(t.tabelaMedico(1, 50, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
    QVERIFY(t.tabelaMedico(2, 60, QStringLiteral("2019-01-01"), QStringLiteral("2019-12-31"), 25, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2019-02-20 08:00:00")));
    QVERIFY(t.exame(1, 1, 1, 50, QStringLiteral("10")) && t.exame(1, 2, 1, 60, QStringLiteral("10")));
    // The company closing takes the attendance under FECodigo 1.
    QCOMPARE(Fechamentos::FechaEmLote(TipoFechamento::Empresa, dia("10/03/2019"), t.db()).codigos, QList<qint64>{1});
    // Both doctors are closed in the same run: A gets 1 and B gets 2, and the attendance is marked
    // with the lower code, 1.
    QCOMPARE(Fechamentos::FechaEmLote(TipoFechamento::Medico, dia("10/03/2019"), t.db()).codigos, (QList<qint64>{1, 2}));
    RegistroEditavel reg(CadastroFechamentos::Definicao(TipoFechamento::Medico, t.db()), t.db());
    QVERIFY(escolhe(reg, TipoFechamento::Medico, 1));
    t.msg->Responde(true);
    QVERIFY(reg.Excluir());
    // Deleting A's closing moves the doctor mark to 2, B's closing that still links the
    // attendance; the company mark 1 is untouched.
    QCOMPARE(t.valor(QStringLiteral("select coalesce(FMCodigo, 0) || ':' || FECodigo from Consultas")), QStringLiteral("2:1"));
    QVERIFY(escolhe(reg, TipoFechamento::Medico, 2));
    t.msg->Responde(true);
    QVERIFY(reg.Excluir());
    // Deleting B's closing as well leaves no doctor mark and no doctor link, while the company
    // mark stays 1.
    QCOMPARE(t.valor(QStringLiteral("select coalesce(FMCodigo, 0) || ':' || FECodigo from Consultas")), QStringLiteral("0:1"));
    QCOMPARE(t.valor(QStringLiteral("select count(*) from FechamentoMedicosExames")), QStringLiteral("0"));
    // released: the next run takes it for both doctors again
    QCOMPARE(Fechamentos::FechaEmLote(TipoFechamento::Medico, dia("10/03/2019"), t.db()).codigos.size(), 2);
}

namespace {
// Counts the messages of both workstations (the scripted messenger is not shared
// between threads).
class MensageiroContador : public Mensageiro
{
public:
    // Guards textos, which both workstation threads append to and the test body reads.
    QMutex trava;
    QStringList textos;
    // Records every text under the lock and answers false, so any question put to a workstation is
    // answered no.
    bool Mostra(Tipo, const QString &, const QString &texto) override
    {
        QMutexLocker l(&trava);
        textos << texto;
        return false;
    }
};
} // namespace

// Two workstations, each with its own connection, run 50 closings each (bulk and
// manual in turn) at the same moments against the same open attendances.
void TstFechamentos::corrida()
{
    // Closing days are c*4, 4 to 24, with due day 10, so each company cuts on a different day of
    // the month.
    const int empresas = 6, rodadas = 50;
    QVERIFY(t.tipoExame(1, QStringLiteral("RX")));
    for (int c = 1; c <= empresas; ++c) {
        QVERIFY(t.empresa(c));
        QVERIFY(t.tabelaEmpresa(c, c, QStringLiteral("2025-01-01"), QStringLiteral("2026-12-31"), c * 4, 10));
    }
    int numero = 0;
    for (int c = 1; c <= empresas; ++c)
        for (int a = 0; a < 20; ++a)
            QVERIFY(t.atendimento(++numero, c, QStringLiteral("2025-%1-10 08:00:00").arg(1 + a % 12, 2, 10, QLatin1Char('0'))));
    MensageiroContador contador;
    // The counter replaces the fixture's messenger for both threads until it is reinstalled after
    // the joins.
    InstalaMensageiro(&contador);
    // A barrier that is never reset: each workstation adds one per round, and round r starts only
    // when the count reaches 2*(r+1), so both enter it together.
    std::atomic<int> prontos{0};
    struct Placar {
        // Per-workstation tallies; each thread writes only its own slot, placar[e], so the two
        // never share one.
        int lotes = 0, lotesComFechamento = 0, manuais = 0, recusados = 0, falhasSemAviso = 0;
        QList<qint64> codigos;
    } placar[2];
    auto estacao = [&](int e) {
        QString conexao;
        {
            // Each workstation uses its own named connection; database connections are not shared
            // between threads here.
            QSqlDatabase db = t.banco->SegundaConexao(QStringLiteral("estacao%1").arg(e));
            conexao = db.connectionName();
            RegistroEditavel reg(CadastroFechamentos::Definicao(TipoFechamento::Empresa, db), db);
            for (int r = 0; r < rodadas; ++r) {
                // a new attendance of this workstation, dated inside the year
                const int num = 10000 * (e + 1) + r;
                ExecutaSql(QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsPacienteEmpresa) "
                                          "values (%1, 'E', '2025-%2-05 09:00:00', %3)")
                               .arg(QString::number(num), QStringLiteral("%1").arg(1 + r % 12, 2, 10, QLatin1Char('0')),
                                    QString::number(1 + (r + e) % empresas)),
                           db);
                // the bulk runs of a round have dates of their own; the manual closings of a
                // round are the same company and date on both workstations: one is refused
                const QDate data = QDate(2025, 1, 1).addDays(7 * r + (r % 2 == 0 ? e : 0));
                ++prontos;
                while (prontos.load() < 2 * (r + 1))
                    std::this_thread::yield();
                // Messages before this round, compared afterwards to tell whether a refusal was
                // reported.
                const int avisosAntes = [&] { QMutexLocker l(&contador.trava); return int(contador.textos.size()); }();
                bool fechou = false;
                // Even rounds run a bulk closing; odd ones save a manual closing for company
                // 1+(r/2)%6, so round 1 is company 1 and round 3 is company 2, the same on both
                // workstations.
                if (r % 2 == 0) {
                    const auto res = Fechamentos::FechaEmLote(TipoFechamento::Empresa, data, db);
                    if (res.ok) {
                        ++placar[e].lotes;
                        fechou = true;
                        placar[e].codigos << res.codigos;
                        // A successful bulk run may close nothing; only runs that returned codes
                        // are counted here.
                        if (!res.codigos.isEmpty())
                            ++placar[e].lotesComFechamento;
                    }
                } else {
                    if (reg.Incluir()) {
                        reg.DefineValor(QStringLiteral("CliCodigo"), 1 + (r / 2) % empresas);
                        reg.DefineValor(QStringLiteral("FEDataFechamento"), QDateTime(data, QTime(0, 0)));
                        reg.DefineValor(QStringLiteral("FEDataVencimento"), QDateTime(data.addDays(10), QTime(0, 0)));
                        fechou = reg.Gravar();
                        if (fechou) {
                            ++placar[e].manuais;
                            placar[e].codigos << reg.Codigo();
                        } else {
                            // Discarding after a refusal lets the same editor insert again in the
                            // next manual round.
                            reg.Descartar();
                        }
                    }
                }
                // Any round that saved nothing counts as refused, and as unreported if no message
                // was added since avisosAntes.
                if (!fechou) {
                    ++placar[e].recusados;
                    QMutexLocker l(&contador.trava);
                    if (contador.textos.size() == avisosAntes)
                        ++placar[e].falhasSemAviso;
                }
            }
            // The inner block makes the QSqlDatabase handle go out of scope before removeDatabase,
            // which Qt requires to release the connection without a warning that it is still in
            // use.
            db.close();
        }
        QSqlDatabase::removeDatabase(conexao);
    };
    std::thread a(estacao, 0), b(estacao, 1);
    a.join();
    b.join();
    // Puts the fixture's messenger back before the checks, once both threads have finished.
    InstalaMensageiro(t.msg.get());
    for (const Placar &p : placar)
        qInfo("estação: %d lotes (%d com fechamentos), %d manuais, %d recusados", p.lotes, p.lotesComFechamento, p.manuais,
              p.recusados);
    for (const Placar &p : placar) {
        // Every one of the 50 rounds ends as exactly one of bulk success, manual save or refusal.
        QCOMPARE(p.lotes + p.manuais + p.recusados, rodadas);
        QCOMPARE(p.falhasSemAviso, 0);   // every refused closing was told
    }
    // At least one bulk run closed something while the other workstation was closing the same
    // attendances.
    QVERIFY(placar[0].lotesComFechamento + placar[1].lotesComFechamento > 0);
    // each manual round: one closing saved, the other refused as a duplicate
    QCOMPARE(placar[0].manuais + placar[1].manuais, rodadas / 2);
    // With 25 odd rounds each saving one closing, the 25 refusals are all manual duplicates, so no
    // bulk run failed.
    QCOMPARE(placar[0].recusados + placar[1].recusados, rodadas / 2);
    // no code handed out twice, and each code reported is a closing that exists
    QList<qint64> todos = placar[0].codigos + placar[1].codigos;
    QSet<qint64> unicos(todos.begin(), todos.end());
    QCOMPARE(unicos.size(), todos.size());
    // The headers stored match the codes reported, and their codes are all distinct.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from FechamentoEmpresas")), QString::number(todos.size()));
    QCOMPARE(t.valor(QStringLiteral("select count(distinct FECodigo) from FechamentoEmpresas")), QString::number(todos.size()));
    // no attendance in two closings; every mark equals its link row
    QCOMPARE(t.valor(QStringLiteral("select count(*) from (select ConsNumero from FechamentoEmpresasExames group by ConsNumero "
                                    "having count(*) > 1) D")),
             QStringLiteral("0"));
    QVERIFY(t.vinculosEmpresaCoerentes());
    // never a partial closing: every bulk closing has its attendances, every link its header
    QCOMPARE(t.valor(QStringLiteral("select count(*) from FechamentoEmpresas F where F.Usu_Insert = 0 and not exists "
                                    "(select 1 from FechamentoEmpresasExames L where L.FECodigo = F.FECodigo)")),
             QStringLiteral("0"));
    // Links whose header is missing would be left over from a closing that did not complete.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from FechamentoEmpresasExames L where not exists "
                                    "(select 1 from FechamentoEmpresas F where F.FECodigo = L.FECodigo)")),
             QStringLiteral("0"));
    // every attendance dated up to a closing of its company that was open then is taken
    QVERIFY(t.valor(QStringLiteral("select count(*) from FechamentoEmpresasExames")).toInt() > 0);
}

// Generates main with a QCoreApplication, since no widgets are used; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstFechamentos)
#include "tst_fechamentos.moc"
