/*
 * Tests the personal agenda screen and its rules against a test database set up through the
 * TesteTela base: the access tables, the Agenda and ParametrosVestalia tables, a report title, and
 * users 4 and 5 (active) and 6 (suspended), with the session entered as user 4 at a fixed moment.
 * Pure rule functions (hour parsing, calendar cells, cell height, reminder timing) are checked
 * directly, while the screen tests open TFormAgenda through abre, press its toolbar buttons or
 * call Filtrar, Concluir and the print methods, and compare the recorded messages, the database
 * rows and the listed descriptions. Printed output is exported to PDF and read back as text with
 * the external pdftotext program. cleanup closes every opened form before ending the session.
 */
#include "CalendarioAgenda.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "DefinicoesTabelas.h"
#include "ExportaRelatorio.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegistroEditavel.h"
#include "RegrasAgendaPessoal.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TFormAgenda.h"
#include "TFrameDBToolBar.h"
#include "TesteTela.h"
#include "TextosTelas.h"
#include "UsuariosTeste.h"
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace RegrasAgendaPessoal;

// The personal agenda on both engines: the hour boxes, the month calendar's cells, the
// reminder moment, the save checks, what "Filtrar" lists and the calendar printed.
class TstAgenda : public QObject, private TesteTela
{
    Q_OBJECT
private:
    // Every form opened by abre, held through QPointer so a form already destroyed reads as null
    // when cleanup closes the rest.
    QList<QPointer<QWidget>> telas;
    bool insereItem(int seq, const QString &inicio, const QString &status, int usuario, const QString &descricao);
    TFormAgenda *abre();
    QStringList descricoesListadas(TFormAgenda *f);

private slots:
    void init();
    void cleanup();
    void hora_data();
    void hora();
    void celulasCalendario_data();
    void celulasCalendario();
    void lembrete_data();
    void lembrete();
    void gravacao_data();
    void gravacao();
    void filtrar_data();
    void filtrar();
    void gravadoForaDoPeriodoContinuaListado();
    void concluir();
    void calendarioPdf();
    void listaImpressa();
    void usuarioDoFiltro();
    void exclusao();
};

void TstAgenda::init()
{
    // Preparo::Nada asks the base class for a bare database; every table the tests need is created
    // explicitly below.
    AbreBanco(Preparo::Nada);
    QVERIFY(CriaTabelasAcesso(db()));
    QVERIFY(CriaTabelaDefinida(QStringLiteral("Agenda"), db()));
    QVERIFY(CriaTabelaDefinida(QStringLiteral("ParametrosVestalia"), db()));
    // The report title set here is the "CLINICA TESTE" heading looked for in the printed calendar.
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("update Parametros set TituloRelatorios = 'CLINICA TESTE'"),
                                   QStringLiteral("insert into ParametrosVestalia (TempoMedioAgendaMedica) values (15)")},
                       db()));
    QVERIFY(Parametros::CarregaParametros(db()));
    // Users 4 and 5 have status "A" and user 6 "S"; their full names are the ones the calendar
    // prints beside each hour.
    QVERIFY(InsereUsuario(4, QStringLiteral("ana"), QStringLiteral("ANA SOUZA"), {}, QStringLiteral("A"), 1, db()));
    QVERIFY(InsereUsuario(5, QStringLiteral("bruno"), QStringLiteral("BRUNO LIMA"), {}, QStringLiteral("A"), 1, db()));
    QVERIFY(InsereUsuario(6, QStringLiteral("caio"), QStringLiteral("CAIO REIS"), {}, QStringLiteral("S"), 1, db()));
    Entra(4, SessaoTeste::MomentoPadrao());   // 04/03/2026 10:20:30
}

void TstAgenda::cleanup()
{
    FechaTelas(telas);
    Encerra();
}

bool TstAgenda::insereItem(int seq, const QString &inicio, const QString &status, int usuario, const QString &descricao)
{
    // Each inserted item starts and is planned to end at the same moment and gives ten minutes of
    // notice; AgSeq is set by the caller so tests can find rows by it.
    return ExecutaSqlValores(QStringLiteral("insert into Agenda (AgSeq, AgData, AgDataPrevTermino, AGStatus, AgUsuario, "
                                            "agDescricao, AGAvisarMinutosAntes) values (?, ?, ?, ?, ?, ?, 10)"),
                             QVariantList{seq, inicio, inicio, status, usuario, descricao}, db());
}

TFormAgenda *TstAgenda::abre()
{
    auto *f = new TFormAgenda(nullptr, db());
    telas << f;
    // The form has no parent and is remembered in telas, so cleanup is what closes it.
    return MostraTela(f, true);
}

QStringList TstAgenda::descricoesListadas(TFormAgenda *f)
{
    QStringList d;
    ConjuntoRegistros *l = f->Registro()->Lista();
    // The whole list is loaded before counting so every row is read, and the descriptions are
    // sorted so the comparisons do not depend on the list's order.
    l->CarregaTudo();
    for (int i = 0; i < l->Quantidade(); ++i) {
        l->VaiPara(i);
        d << l->Valor(QStringLiteral("agDescricao")).toString();
    }
    d.sort();
    return d;
}

void TstAgenda::hora_data()
{
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("em branco") << "" << "";
    QTest::newRow("23:59") << "2359" << "";
    QTest::newRow("00:00") << "0000" << "";
    // Hours range from 00:00 to 23:59, so 24:00 and minute 60 are refused; anything other than
    // four digits gets the format message, while an empty value is accepted but yields no valid
    // time.
    QTest::newRow("24:00") << "2400" << "Hora Inválida!";
    QTest::newRow("12:60") << "1260" << "Hora Inválida!";
    QTest::newRow("três dígitos") << "123" << "Informar hora no formato \"00:00\" ! ";
}

void TstAgenda::hora()
{
    QFETCH(QString, digitos);
    QFETCH(QString, mensagem);
    QCOMPARE(ConfereHora(digitos), mensagem);
    // LeHora gives a valid time only when ConfereHora has nothing to say and digits were given, so
    // an empty box is accepted yet gives no hour.
    QCOMPARE(LeHora(digitos).isValid(), mensagem.isEmpty() && !digitos.isEmpty());
}

void TstAgenda::celulasCalendario_data()
{
    QTest::addColumn<QDate>("mes");
    QTest::addColumn<int>("semanas");
    QTest::addColumn<int>("vaziasAntes");
    QTest::addColumn<int>("vaziasDepois");
    QTest::addColumn<int>("primeiroDomingo");   // the top cell of the Sunday column
    QTest::addColumn<int>("primeiroSabado");
    // 01/02/2026 and 01/03/2026 are Sundays; 01/08/2026 is a Saturday
    QTest::newRow("fevereiro de 2026, domingo, 28 dias") << QDate(2026, 2, 10) << 4 << 0 << 0 << 1 << 7;
    QTest::newRow("março de 2026, domingo") << QDate(2026, 3, 4) << 5 << 0 << 4 << 1 << 7;
    QTest::newRow("agosto de 2026, sábado") << QDate(2026, 8, 1) << 6 << 6 << 5 << 0 << 1;
}

void TstAgenda::celulasCalendario()
{
    QFETCH(QDate, mes);
    QFETCH(int, semanas);
    QFETCH(int, vaziasAntes);
    QFETCH(int, vaziasDepois);
    QFETCH(int, primeiroDomingo);
    QFETCH(int, primeiroSabado);
    const QList<Celula> c = CelulasCalendario(mes);
    QCOMPARE(SemanasCalendario(mes), semanas);
    QCOMPARE(c.size(), semanas * 7);   // every column exactly as long as the others
    // An empty cell before the first day holds 0 and one after the last day holds 99.
    QCOMPARE(int(std::count_if(c.begin(), c.end(), [](const Celula &x) { return x.valor == 0; })), vaziasAntes);
    QCOMPARE(int(std::count_if(c.begin(), c.end(), [](const Celula &x) { return x.valor == 99; })), vaziasDepois);
    QCOMPARE(c.first(), (Celula{primeiroDomingo, 1}));
    // Column 7 starts at index 6 × semanas; in March 2026 that is cell 30, holding day 7.
    QCOMPARE(c.at(6 * semanas), (Celula{primeiroSabado, 7}));
    // each day in its weekday's column, the columns Sunday to Saturday
    for (int i = 0; i < c.size(); ++i) {
        QCOMPARE(c.at(i).dia, i / semanas + 1);
        if (c.at(i).valor > 0 && c.at(i).valor < 99)
            QCOMPARE(QDate(mes.year(), mes.month(), c.at(i).valor).dayOfWeek() % 7 + 1, c.at(i).dia);
    }
    // the cells fill the printable height below the header
    QCOMPARE(AlturaCelulaMm(215.9, 10, 10, 26, semanas), (215.9 - 10 - 10 - 26 - 1) / semanas);
}

void TstAgenda::lembrete_data()
{
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<bool>("devido");
    // an item at 10:00 with 15 minutes of notice
    QTest::newRow("antes do aviso") << QDateTime(QDate(2026, 3, 4), QTime(9, 44, 59)) << false;
    QTest::newRow("na hora do aviso") << QDateTime(QDate(2026, 3, 4), QTime(9, 45)) << true;
    QTest::newRow("depois do início") << QDateTime(QDate(2026, 3, 4), QTime(10, 30)) << true;
}

void TstAgenda::lembrete()
{
    QFETCH(QDateTime, agora);
    QFETCH(bool, devido);
    // With 15 minutes of notice an item at 10:00 is due from 09:45:00 onward, and stays due after
    // it has started; 09:44:59 is one second too early.
    QCOMPARE(LembreteDevido(QDateTime(QDate(2026, 3, 4), QTime(10, 0)), 15, agora), devido);
}

void TstAgenda::gravacao_data()
{
    QTest::addColumn<QString>("horaInicio");
    QTest::addColumn<QString>("dataFim");
    QTest::addColumn<QString>("horaFim");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("mensagem");   // empty: saved as item 1
    // Hours are typed as four digits; the valid row saves from 04/03/2026 10:00 to 04/03/2026
    // 11:00, while the end on 03/03 in the third row falls before the start.
    QTest::newRow("sem hora início") << "" << "04/03/2026" << "1100" << "Dentista" << "Informe a Hora início !";
    QTest::newRow("sem hora fim") << "1000" << "04/03/2026" << "" << "Dentista" << "Informe a Hora fim !";
    QTest::newRow("término antes do início") << "1000" << "03/03/2026" << "1100" << "Dentista"
                                             << "Início e Término devem ser informados corretamente !";
    QTest::newRow("sem descrição") << "1000" << "04/03/2026" << "1100" << "   "
                                   << "Informe a Descrição do Agendamento.";
    QTest::newRow("válido") << "1000" << "04/03/2026" << "1100" << "Dentista" << "";
}

void TstAgenda::gravacao()
{
    QFETCH(QString, horaInicio);
    QFETCH(QString, dataFim);
    QFETCH(QString, horaFim);
    QFETCH(QString, descricao);
    QFETCH(QString, mensagem);
    TFormAgenda *f = abre();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Agenda pessoal"));
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Incluir)->click();
    // The toolbar's Incluir button puts the record in insert mode, just as a user click would.
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    // a new item: now, one minute long, pending, ten minutes of notice, the session's user
    QCOMPARE(f->DataInicio()->text(), QStringLiteral("04/03/2026"));
    QCOMPARE(f->HoraInicio()->text(), QStringLiteral("10:20"));
    QCOMPARE(f->Registro()->Valor(QStringLiteral("AgDataPrevTermino")).toDateTime(),
             QDateTime(QDate(2026, 3, 4), QTime(10, 21, 30)));
    QCOMPARE(f->Registro()->Texto(QStringLiteral("AGStatus")), QStringLiteral("P"));
    QCOMPARE(f->Registro()->Texto(QStringLiteral("AGAvisarMinutosAntes")), QStringLiteral("10"));
    QCOMPARE(f->Registro()->Texto(QStringLiteral("AgUsuario")), QStringLiteral("4"));

    f->HoraInicio()->setText(horaInicio);
    f->DataTermino()->setText(dataFim);
    f->HoraTermino()->setText(horaFim);
    f->Registro()->DefineValor(QStringLiteral("agDescricao"), descricao);
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click();
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty()) {
        // A refused save leaves the record in insert mode with nothing written; Descartar drops it
        // before the form is closed.
        QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
        QCOMPARE(valor(QStringLiteral("select count(*) from Agenda")), QStringLiteral("0"));
        f->Registro()->Descartar();
        return;
    }
    // The saved row carries the typed start and end, the default status and owner, and user 4 as
    // the inserting user.
    QCOMPARE(valor(QStringLiteral("select count(*) from Agenda where AgSeq = 1 and AgUsuario = 4 and AGStatus = 'P' "
                                  "and AgData = '2026-03-04 10:00:00' and AgDataPrevTermino = '2026-03-04 11:00:00' "
                                  "and Usu_Insert = 4")),
             QStringLiteral("1"));
    // After saving, the list stands on the new item, sequence 1.
    QCOMPARE(f->Registro()->Lista()->Valor(QStringLiteral("AgSeq")).toLongLong(), 1);
}

void TstAgenda::filtrar_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    // Pending items dated before the period stay listed for every period chosen, the concluded
    // item "feito em fevereiro" is never listed, and an empty user box lists Bruno's items too.
    QTest::addColumn<QStringList>("listados");
    QTest::newRow("hoje, da usuária") << "4" << "04/03/2026" << "04/03/2026"
                                      << QStringList{"atrasado da Ana", "hoje da Ana"};
    QTest::newRow("hoje, de todos") << "" << "04/03/2026" << "04/03/2026"
                                    << QStringList{"atrasado da Ana", "atrasado do Bruno", "hoje da Ana"};
    QTest::newRow("semana que vem, da usuária") << "4" << "09/03/2026" << "13/03/2026"
                                                << QStringList{"atrasado da Ana", "semana que vem"};
}

void TstAgenda::filtrar()
{
    QFETCH(QString, usuario);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QStringList, listados);
    // Items 1 and 3 are overdue pending items, item 2 is concluded, and items 4 and 5 fall today
    // and next week.
    QVERIFY(insereItem(1, QStringLiteral("2026-02-20 09:00:00"), QStringLiteral("P"), 4, QStringLiteral("atrasado da Ana")));
    QVERIFY(insereItem(2, QStringLiteral("2026-02-21 09:00:00"), QStringLiteral("O"), 4, QStringLiteral("feito em fevereiro")));
    QVERIFY(insereItem(3, QStringLiteral("2026-03-01 09:00:00"), QStringLiteral("P"), 5, QStringLiteral("atrasado do Bruno")));
    QVERIFY(insereItem(4, QStringLiteral("2026-03-04 15:00:00"), QStringLiteral("P"), 4, QStringLiteral("hoje da Ana")));
    QVERIFY(insereItem(5, QStringLiteral("2026-03-10 08:00:00"), QStringLiteral("P"), 4, QStringLiteral("semana que vem")));
    TFormAgenda *f = abre();
    QVERIFY(f);
    // opened on today, for the session's user
    QCOMPARE(f->UsuarioFiltro()->Codigo()->text(), QStringLiteral("4"));
    QCOMPARE(f->UsuarioFiltro()->Nome()->text(), QStringLiteral("ANA SOUZA"));
    QCOMPARE(descricoesListadas(f), (QStringList{"atrasado da Ana", "hoje da Ana"}));
    f->UsuarioFiltro()->Codigo()->setText(usuario);
    f->DataInicioFiltro()->setText(inicio);
    f->DataFimFiltro()->setText(fim);
    // The filter fields are filled first because Filtrar reads them from the screen.
    QVERIFY(f->Filtrar());
    QCOMPARE(descricoesListadas(f), listados);
    QCOMPARE(msg->Textos(), QStringList());
}

void TstAgenda::gravadoForaDoPeriodoContinuaListado()
{
    TFormAgenda *f = abre();
    QVERIFY(f);
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Incluir)->click();
    f->DataInicio()->setText(QStringLiteral("20/04/2026"));
    f->HoraInicio()->setText(QStringLiteral("0800"));
    f->DataTermino()->setText(QStringLiteral("20/04/2026"));
    f->HoraTermino()->setText(QStringLiteral("0900"));
    f->Registro()->DefineValor(QStringLiteral("agDescricao"), QStringLiteral("exame periódico"));
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click();
    QCOMPARE(msg->Textos(), QStringList());
    // An item saved outside the filtered period, here 20/04 while the filter is on today, stays in
    // the list after the save.
    QCOMPARE(descricoesListadas(f), QStringList{"exame periódico"});
    // until "Filtrar" runs again
    QVERIFY(f->Filtrar());
    QCOMPARE(descricoesListadas(f), QStringList());
}

void TstAgenda::concluir()
{
    QVERIFY(insereItem(1, QStringLiteral("2026-03-04 08:00:00"), QStringLiteral("P"), 4, QStringLiteral("ligar para o laboratório")));
    TFormAgenda *f = abre();
    QVERIFY(f);
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    // The form opens with the list on today's single item, so the maintenance page already shows
    // its 08:00 start.
    QCOMPARE(f->HoraInicio()->text(), QStringLiteral("08:00"));
    QVERIFY(f->Concluir());
    QCOMPARE(valor(QStringLiteral("select AGStatus from Agenda where AgSeq = 1")), QStringLiteral("O"));
    // Concluding stores status "O" and records the session's user 4 as the updating user.
    QCOMPARE(valor(QStringLiteral("select Usu_UpDate from Agenda where AgSeq = 1")), QStringLiteral("4"));
    // refused without the right to change
    ambiente->direitos.recusadas = QStringList{TextosTelas::AgendaPessoal + QStringLiteral("|A")};
    QVERIFY(!f->Concluir());
}

void TstAgenda::calendarioPdf()
{
    QVERIFY(insereItem(1, QStringLiteral("2026-03-02 09:30:00"), QStringLiteral("P"), 4, QStringLiteral("Reunião NR-7")));
    QVERIFY(insereItem(2, QStringLiteral("2026-03-31 14:00:00"), QStringLiteral("P"), 5, QStringLiteral("Auditoria")));
    // Item 3 falls in April, so it must be left out of a March calendar.
    QVERIFY(insereItem(3, QStringLiteral("2026-04-01 08:00:00"), QStringLiteral("P"), 4, QStringLiteral("Fora do mês")));
    TFormAgenda *f = abre();
    QVERIFY(f);
    // without a user filter every owner is named; the end date does not limit the month
    f->UsuarioFiltro()->Codigo()->clear();
    // AtualizaNome refreshes the owner name after the code box is changed directly in code rather
    // than typed.
    f->UsuarioFiltro()->AtualizaNome();
    f->DataFimFiltro()->setText(QStringLiteral("02/03/2026"));
    CalendarioAgenda c;
    // The calendar's month comes from the start date, 04/03/2026, and not from the end date of
    // 02/03/2026 set above, which is why the item on 31/03 still prints.
    c.inicio = QDate(2026, 3, 4);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("calendario.pdf"));
    QCOMPARE(ExportaPaginasPdf(c.Papel(), f->PaginasCalendario(), pdf), QString());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext runs as an outside program; the test waits up to 20 seconds for it.
    QVERIFY(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // QVX_CAPTURAS names a folder that keeps the calendar for a look at it
    if (const QByteArray pasta = qgetenv("QVX_CAPTURAS"); !pasta.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(pasta) + QStringLiteral("/calendario.pdf"));
    // (pdftotext writes the runs of blanks as one)
    for (const char *esperado : {"CLINICA TESTE", "MARÇO\\s+2026", "DOMINGO", "SÁBADO", "Emitido em : 04/03/2026 às 10:20:30",
                                 "09:30\\s+#-ANA SOUZA\\s+Reunião NR-7", "14:00\\s+#-BRUNO LIMA\\s+Auditoria", "\\b31\\b"})
        QVERIFY2(texto.contains(QRegularExpression(QString::fromUtf8(esperado))), esperado);
    // The April item must not appear in the March calendar.
    QVERIFY(!texto.contains(QStringLiteral("Fora do mês")));
    // with a user filter the description follows the hour and no other owner shows
    f->UsuarioFiltro()->Codigo()->setText(QStringLiteral("4"));
    f->UsuarioFiltro()->AtualizaNome();
    QCOMPARE(ExportaPaginasPdf(c.Papel(), f->PaginasCalendario(), pdf), QString());
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString doUsuario = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY(doUsuario.contains(QRegularExpression(QStringLiteral("09:30\\s*Reunião NR-7"))));
    // With a user filter no "#-" owner prefix is printed, and Bruno's item on 31/03 disappears
    // entirely.
    QVERIFY(!doUsuario.contains(QStringLiteral("#-")));
    QVERIFY(doUsuario.contains(QStringLiteral("ANA SOUZA")));
    QVERIFY(!doUsuario.contains(QStringLiteral("Auditoria")));
    // no start date: the calendar is refused
    f->DataInicioFiltro()->clear();
    // ImprimeCalendario needs the start date as the month base, so with it cleared it only shows
    // the message checked below.
    f->ImprimeCalendario();
    QCOMPARE(msg->Textos().last(),
             QStringLiteral("Data inicial deve ser informada, pois será usada como base para o calendário !"));
}

void TstAgenda::listaImpressa()
{
    TFormAgenda *f = abre();
    QVERIFY(f);
    // nothing listed: nothing to print
    f->Visualizar();
    // With nothing listed, Visualizar shows this message and the print panel stays hidden.
    QCOMPARE(msg->Textos(), QStringList{"Nenhuma informação encontrada."});
    QVERIFY(!f->PainelImpressao()->isVisibleTo(f));
    QVERIFY(insereItem(1, QStringLiteral("2026-03-04 08:00:00"), QStringLiteral("O"), 4, QStringLiteral("Conferir o fechamento")));
    QVERIFY(insereItem(2, QStringLiteral("2026-03-04 16:00:00"), QStringLiteral("P"), 4, QStringLiteral("Reunião com o Dr. João")));
    // Filtrar must run again before the rows inserted directly into the table reach the list.
    QVERIFY(f->Filtrar());
    f->Visualizar();
    QVERIFY(f->PainelImpressao()->isVisibleTo(f));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("agenda.pdf"));
    QCOMPARE(ExportaPdf(f->RelatorioAgenda(), pdf), QString());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // The filter line repeats the default period, today from 00:00 to 23:59, and the user, and the
    // second pattern accepts the end label however the extractor writes its first letters.
    for (const char *esperado : {"AGENDA PESSOAL", "Filtrada por :\\s+Data e hora inicio 04/03/2026 00:00;",
                                 "Data e hora (fim|\\x{FB01}m) 04/03/2026 23:59;\\s+Usuario ANA SOUZA;", "04/03/2026 08:00:00",
                                 "Conferir o fechamento", "Reunião com o Dr. João", "Pendente",
                                 "Foram encontrados 2 agendamentos.", "Página : 1"})
        QVERIFY2(texto.contains(QRegularExpression(QString::fromUtf8(esperado))), esperado);
}

void TstAgenda::usuarioDoFiltro()
{
    TFormAgenda *f = abre();
    QVERIFY(f);
    // only whole numbers reach the box, typed or pasted
    QTest::keyClicks(f->UsuarioFiltro()->Codigo(), QStringLiteral("'or 1=1"));
    // The box opens holding "4", the session's user; of the typed text only the two digits "1" get
    // in, which gives "411".
    QCOMPARE(f->UsuarioFiltro()->Codigo()->text(), QStringLiteral("411"));
    f->UsuarioFiltro()->Codigo()->setText(QStringLiteral("99"));
    // User 99 does not exist, so Confere fails, reports it once and empties the box.
    QVERIFY(!f->UsuarioFiltro()->Confere());
    QCOMPARE(msg->Textos(), QStringList{"Usuario Inválido"});
    QCOMPARE(f->UsuarioFiltro()->Codigo()->text(), QString());
    // an empty box lists everybody's items
    QVERIFY(f->Filtrar());
    // With an empty user box the list's query has no AgUsuario condition at all.
    QVERIFY(!f->Registro()->Lista()->Sql().contains(QStringLiteral("AgUsuario =")));
}

void TstAgenda::exclusao()
{
    QVERIFY(insereItem(1, QStringLiteral("2026-03-04 15:00:00"), QStringLiteral("P"), 4, QStringLiteral("hoje")));
    TFormAgenda *f = abre();
    QVERIFY(f);
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    // while editing nothing is deleted: the change is saved or discarded first
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Alterar)->click();
    // Alterar puts the loaded item in edit mode before a delete is attempted.
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Editando));
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Excluir)->click();
    QCOMPARE(msg->Textos().size(), 1);
    // The refusal is the only message; no confirmation is asked for, so no answer is scripted
    // before this click.
    QVERIFY(msg->Textos().first().startsWith(QStringLiteral("Exclusão não permitida.")));
    QCOMPARE(valor(QStringLiteral("select count(*) from Agenda")), QStringLiteral("1"));
    QVERIFY(f->Registro()->Descartar());
    // The confirmation answer is scripted just before the second Excluir, after Descartar has left
    // edit mode.
    msg->Responde(true);   // ConfirmaExclusao
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Excluir)->click();
    QCOMPARE(valor(QStringLiteral("select count(*) from Agenda")), QStringLiteral("0"));
    QCOMPARE(f->Registro()->Lista()->Quantidade(), 0);
    // The delete asked the environment for the agenda's "|E" right.
    QVERIFY(ambiente->direitos.pedidos.contains(TextosTelas::AgendaPessoal + QStringLiteral("|E")));
}

QTEST_MAIN(TstAgenda)
#include "tst_agenda.moc"
