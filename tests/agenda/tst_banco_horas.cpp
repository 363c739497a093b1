/*
 * Tests the hours-bank report and the TFormBancoHoras screen against a fresh database for each
 * test. init creates the Usuarios and BancoHoras tables and inserts three users, the third with
 * status "S". It then logs in user 4 at the fixed test moment, and cleanup closes the screen
 * before ending the session. insere seeds rows straight into BancoHoras, so the screen's checks
 * are skipped. nova fills a new entry through the screen's record and time boxes, and grava saves
 * it with the toolbar button, as a user would. Report tests call MontaRelatorioBancoHoras directly
 * and read the cells of its first group; screen tests read the messages shown in msg->Textos() and
 * count the table rows.
 */
#include "BancoHoras.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "DefinicoesTabelas.h"
#include "ExportaRelatorio.h"
#include "JanelaPrincipal.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "RegistroEditavel.h"
#include "TFrameDBToolBar.h"
#include "TesteTela.h"
#include "UsuariosTeste.h"
#include <QApplication>
#include <QCheckBox>
#include <QScopeGuard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QLabel>

// The hours bank on both engines: the balances of the report (the opening balance at the
// first instant of "Data início", deductions, negative balances in h:mm), its PDF, the
// time boxes, the save checks in order, the overlap of one user's periods (touching
// included, the entry being edited left out), a suspended user and "Todos".
class TstBancoHoras : public QObject, private TesteTela
{
    Q_OBJECT
private:
    // Guarded pointer: it turns null once the screen is destroyed, and stays null in tests that
    // never call abre, so cleanup can always hand it to FechaTela.
    QPointer<TFormBancoHoras> tela;
    // "usuario|yyyy-MM-dd hh:mm|hh:mm|tipo" rows, numbered from 1.
    bool insere(const QStringList &entradas);
    // Returns what MostraTela gives back; callers wrap it in QVERIFY, so a null result fails the
    // test.
    TFormBancoHoras *abre()
    {
        // Stored in tela before it is shown, so cleanup can close the screen even when MostraTela
        // fails.
        tela = new TFormBancoHoras(nullptr, db());
        return MostraTela(tela.data(), false, 3000);
    }
    // A new entry of the user on the day, between the two times.
    void nova(int usuario, const QString &dia, const QString &de, const QString &ate, const QString &tipo = QStringLiteral("A"));
    // Saving through the Gravar button runs the screen's own checks and messages, in the order a
    // user would meet them.
    void grava() { tela->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click(); }

private slots:
    void init();
    void cleanup();
    void saldos_data();
    void saldos();
    void relatorioEmPdf();
    void horas_data();
    void horas();
    void novaEntradaSemMudanca();
    void verificacoesAoGravar_data();
    void verificacoesAoGravar();
    void sobreposicao_data();
    void sobreposicao();
    void usuarioSuspenso();
    void listaETodos();
    void releAoAtivar();
    void relatorioRecolhePainel();
};

// Runs before each test function and each data row. Users 1 and 2 are active ("A") and user 3 is
// suspended ("S"); the logged-in user 4 is not one of them.
void TstBancoHoras::init()
{
    AbreBanco(Preparo::LogErrosEFuncoes, QLatin1String(QSqlDatabase::defaultConnection));
    // Installed before any report query runs; if it cannot be installed, the test stops here.
    QVERIFY(InstalaFuncaoConverteSegHorasStr(db()));
    CriaTabelas({"Usuarios", "BancoHoras"});
    QVERIFY(InsereUsuario(1, QStringLiteral("ANA"), QStringLiteral("Ana Souza"), QVariant(), QStringLiteral("A"), 1, db()));
    QVERIFY(InsereUsuario(2, QStringLiteral("BETO"), QStringLiteral("Beto Lima"), QVariant(), QStringLiteral("A"), 1, db()));
    QVERIFY(InsereUsuario(3, QStringLiteral("CARLA"), QStringLiteral("Carla Reis"), QVariant(), QStringLiteral("S"), 1, db()));
    // Fixes the session user and clock: new entries default to 04/03/2026 10:20, and Usu_Insert is
    // stored as 4.
    Entra(4, SessaoTeste::MomentoPadrao());
}

// The screen is closed first, while the session and database are still open, and only then is
// everything ended.
void TstBancoHoras::cleanup()
{
    FechaTela(tela);
    Encerra();
}

// Each row is split on '|' into user, start "yyyy-MM-dd hh:mm", end "hh:mm" and type. BHSeq counts
// from 1 in list order, and BHMotivo becomes "motivo N". For example, "1|2026-03-02 08:00|10:00|A"
// gives BHSeq 1, user 1, from '2026-03-02 08:00:00' to '2026-03-02 10:00:00', type 'A', 'motivo
// 1'. The user and type are pasted into the SQL as they are.
bool TstBancoHoras::insere(const QStringList &entradas)
{
    QStringList sql;
    int seq = 0;
    for (const QString &e : entradas) {
        const QStringList p = e.split(QLatin1Char('|'));
        const QDateTime inicio = QDateTime::fromString(p.at(1), QStringLiteral("yyyy-MM-dd hh:mm"));
        // The end takes the start's date, so a seeded entry can never cross midnight.
        const QDateTime fim(inicio.date(), QTime::fromString(p.at(2), QStringLiteral("hh:mm")));
        sql << QStringLiteral("insert into BancoHoras (BHSeq, CodUsuario, BHDataHoraInicio, BHDataHoraFim, BHDebCred, "
                              "BHMotivo) values (%1, %2, '%3', '%4', '%5', 'motivo %1')")
                   .arg(QString::number(++seq), p.at(0), inicio.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                        fim.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), p.at(3));
    }
    // An empty list returns true without running any SQL.
    return sql.isEmpty() || ExecutaSql(sql, db());
}

// Switches to the maintenance page, starts an insert, and fills the user, type, a fixed motivo and
// the three text boxes. It does not save; callers call grava afterwards.
void TstBancoHoras::nova(int usuario, const QString &dia, const QString &de, const QString &ate, const QString &tipo)
{
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    QVERIFY(tela->Registro()->Incluir());
    tela->Registro()->DefineValor(QStringLiteral("CodUsuario"), usuario);
    tela->Registro()->DefineValor(QStringLiteral("BHDebCred"), tipo);
    tela->Registro()->DefineValor(QStringLiteral("BHMotivo"), QStringLiteral("plantão"));
    tela->Data()->setText(dia);
    tela->Inicio()->setText(de);
    tela->Fim()->setText(ate);
}

// Each row seeds entries and a period, then lists per user the nick, opening balance, closing
// balance and the number of entries inside the period.
void TstBancoHoras::saldos_data()
{
    QTest::addColumn<QStringList>("entradas");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    // "NICK saldo inicial / saldo final / detail lines", one per user listed
    QTest::addColumn<QStringList>("esperado");
    const QDate d1(2026, 3, 1), d4(2026, 3, 4);
    QTest::newRow("acumular 08:00 a 10:00") << QStringList{"1|2026-03-02 08:00|10:00|A"} << d1 << d4
                                            << QStringList{"ANA 0:00 / 2:00 / 1"};
    QTest::newRow("abater 08:00 a 10:00") << QStringList{"1|2026-03-02 08:00|10:00|B"} << d1 << d4
                                          << QStringList{"ANA 0:00 / -2:00 / 1"};
    // the type is compared without case
    QTest::newRow("tipo em minúscula") << QStringList{"1|2026-03-02 08:00|08:45|a", "1|2026-03-03 08:00|08:15|b"} << d1 << d4
                                       << QStringList{"ANA 0:00 / 0:30 / 2"};
    // A 2:05 deduction is shown as "-2:-5": each part carries its own sign.
    QTest::newRow("negativo com minutos") << QStringList{"1|2026-03-02 08:00|10:05|B"} << d1 << d4
                                          << QStringList{"ANA 0:00 / -2:-5 / 1"};
    // an entry at the first instant of the period belongs to the period, not to the
    // opening balance
    QTest::newRow("entrada às 00:00 do início") << QStringList{"1|2026-03-01 00:00|01:30|A"} << d1 << d4
                                                << QStringList{"ANA 0:00 / 1:30 / 1"};
    // The 1:00 credited on 27/02 is before Data início, so it goes into the opening balance 1:00.
    // The 0:30 deducted in the period then gives a closing balance of 0:30.
    QTest::newRow("saldo anterior") << QStringList{"1|2026-02-27 08:00|09:00|A", "1|2026-03-02 08:00|08:30|B"} << d1 << d4
                                    << QStringList{"ANA 1:00 / 0:30 / 1"};
    // A user with no entries in the period is still listed when a balance was carried in, with
    // zero detail lines.
    QTest::newRow("saldo sem entradas no período") << QStringList{"2|2026-02-27 08:00|12:10|A"} << d1 << d4
                                                   << QStringList{"BETO 4:10 / 4:10 / 0"};
    // With no start date, every entry up to the end falls in the period, so each opening balance
    // is 0:00.
    QTest::newRow("sem data início") << QStringList{"1|2026-02-27 08:00|09:00|A", "2|2026-03-02 13:00|14:00|B"} << QDate() << d4
                                     << QStringList{"ANA 0:00 / 1:00 / 1", "BETO 0:00 / -1:00 / 1"};
    // An entry after the end date leaves nothing to report, so the report is expected to fail.
    QTest::newRow("depois do fim") << QStringList{"1|2026-03-05 08:00|09:00|A"} << d1 << d4 << QStringList{};
}

// Builds a filter with only the two dates. The report must succeed exactly when some user line is
// expected. When it fails, the only message shown is "Nenhuma informação localizada !".
void TstBancoHoras::saldos()
{
    QFETCH(QStringList, entradas);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QStringList, esperado);
    QVERIFY(insere(entradas));
    BancoHoras::FiltroBancoHoras f;
    f.inicio = inicio;
    f.fim = fim;
    Relatorio r;
    const bool ok = BancoHoras::MontaRelatorioBancoHoras(f, r, QStringLiteral("Banco de horas"), db());
    QCOMPARE(ok, !esperado.isEmpty());
    if (!ok) {
        QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Nenhuma informação localizada !")});
        return;
    }
    // The given title "Banco de horas" is shown in upper case.
    QCOMPARE(r.titulo, QStringLiteral("BANCO DE HORAS"));
    QStringList lidos;
    // QList::value(0) returns an empty group when there is none, so a report without groups
    // compares as an empty list instead of crashing.
    const QList<Relatorio::Detalhe> detalhes = r.grupos.value(0).detalhes;
    for (const Relatorio::Detalhe &d : detalhes)
        lidos << QStringLiteral("%1 %2 / %3 / %4").arg(d.celulas.value(0), d.celulas.value(1), d.celulas.value(2),
                                                       QString::number(d.sub.size()));
    QCOMPARE(lidos, esperado);
}

// Exports the report to PDF and reads it back with pdftotext -layout, then looks for each expected
// fragment. ANA opens at 1:00 (the entry on 27/02) and closes at 3:30 (1:00 + 2:30). BETO's
// 14:00–16:05 deduction shows as -2:-5.
void TstBancoHoras::relatorioEmPdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(insere({"1|2026-02-27 08:00|09:00|A", "1|2026-03-02 08:00|10:30|A", "2|2026-03-03 14:00|16:05|B"}));
    // Only the two dates are set; the last two filter fields are left empty.
    BancoHoras::FiltroBancoHoras f{QDate(2026, 3, 1), QDate(2026, 3, 4), {}, {}};
    Relatorio r;
    QVERIFY(BancoHoras::MontaRelatorioBancoHoras(f, r, QStringLiteral("Banco de horas"), db()));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("banco.pdf"));
    // An empty string from ExportaPdf means the export worked.
    QCOMPARE(ExportaPdf(r, arquivo), QString());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // Waits at most 20 seconds for pdftotext to finish.
    QVERIFY(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *esperado : {"BANCO DE HORAS", "Data e hora início 01/03/2026 00:00:00;",
                                 "04/03/2026 23:59:59; Usuário ;", "Saldo Inicial", "Saldo Final", "ANA", "1:00", "3:30",
                                 "BETO", "-2:-5", "Data e hora inicial", "Tempo Ocorrido", "02/03/2026 08:00", "2:30",
                                 "Acumular", "Abater", "motivo 2", "Página : 1"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + QLatin1Char('\n') + texto));
}

// ConfereHora accepts an empty text without any message. It wants two-digit hours, and it rejects
// hour 24 and minute 60, so 23:59 is the highest time it accepts. The expected texts must match
// exactly, including the trailing space.
void TstBancoHoras::horas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("vazia") << "" << "";
    QTest::newRow("hora de um dígito") << "8:00" << "Informar hora no formato \"00:00\" ! ";
    QTest::newRow("hora 24") << "24:00" << "Hora Inválida!";
    QTest::newRow("minuto 60") << "12:60" << "Hora Inválida!";
    QTest::newRow("23:59") << "23:59" << "";
}

void TstBancoHoras::horas()
{
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    // ConfereHora must return true exactly when no message is expected.
    QCOMPARE(BancoHoras::ConfereHora(texto), mensagem.isEmpty());
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
}

// A new entry starts on today's date, with both times set to now and no type. With only the user
// filled in, saving stops at "Período inválido !" because start and end are equal, and the record
// stays in insert mode.
void TstBancoHoras::novaEntradaSemMudanca()
{
    QVERIFY(abre());
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    QVERIFY(tela->Registro()->Incluir());
    QCOMPARE(tela->Data()->text(), QStringLiteral("04/03/2026"));
    QCOMPARE(tela->Inicio()->text(), QStringLiteral("10:20"));
    QCOMPARE(tela->Fim()->text(), QStringLiteral("10:20"));
    QVERIFY(tela->Registro()->Texto(QStringLiteral("BHDebCred")).isEmpty());
    tela->Registro()->DefineValor(QStringLiteral("CodUsuario"), 1);
    grava();
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Período inválido !")});
    QCOMPARE(tela->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
}

// Each row spoils one box of an otherwise valid entry: user 1 on 02/03/2026, 08:00–10:00, type A,
// motivo "plantão". "Data", "Inicio" and "Fim" are screen boxes; any other name is a record field.
void TstBancoHoras::verificacoesAoGravar_data()
{
    QTest::addColumn<QString>("caixa");      // what is emptied or changed
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem usuário") << "CodUsuario" << "" << "Informe o usuário !";
    QTest::newRow("sem data") << "Data" << "" << "Informe a data início !";
    QTest::newRow("sem início") << "Inicio" << "" << "Informe a hora início !";
    QTest::newRow("sem fim") << "Fim" << "" << "Informe a hora fim !";
    QTest::newRow("fim antes do início") << "Fim" << "07:00" << "Período inválido !";
    // A motivo of a single space is rejected, so a blank motivo counts as missing.
    QTest::newRow("sem motivo") << "BHMotivo" << " " << "Informe o motivo do Banco de Horas.";
    QTest::newRow("sem tipo") << "BHDebCred" << "" << "Informe a tipo do Agendamento.";
    QTest::newRow("tudo certo") << "" << "" << "";
}

void TstBancoHoras::verificacoesAoGravar()
{
    QFETCH(QString, caixa);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    QVERIFY(abre());
    nova(1, QStringLiteral("02/03/2026"), QStringLiteral("08:00"), QStringLiteral("10:00"));
    // The three time boxes are set as text; a record field is set to null when its value is empty.
    if (caixa == QLatin1String("Data"))
        tela->Data()->setText(valor);
    else if (caixa == QLatin1String("Inicio"))
        tela->Inicio()->setText(valor);
    else if (caixa == QLatin1String("Fim"))
        tela->Fim()->setText(valor);
    else if (!caixa.isEmpty())
        tela->Registro()->DefineValor(caixa, valor.isEmpty() ? QVariant() : QVariant(valor));
    grava();
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty()) {
        // A rejected save must leave BancoHoras empty.
        QCOMPARE(this->valor(QStringLiteral("select count(*) from BancoHoras")), QStringLiteral("0"));
        return;
    }
    QCOMPARE(this->valor(QStringLiteral("select BHSeq || ':' || CodUsuario || ':' || BHDebCred || ':' || Usu_Insert "
                                        "from BancoHoras")),
             QStringLiteral("1:1:A:4"));
    // Replacing 'T' and keeping 16 characters makes the compare the same whether the end time
    // comes back with a 'T' separator or with seconds.
    QCOMPARE(this->valor(QStringLiteral("select BHDataHoraFim from BancoHoras")).replace(QLatin1Char('T'), QLatin1Char(' ')).left(16),
             QStringLiteral("2026-03-02 10:00"));
    // the saved entry is listed and current, with its length
    QCOMPARE(tela->Paginas()->currentWidget(), tela->PaginaListagem());
    // After the save the screen is back on the list page, with the new row as the current one.
    QCOMPARE(tela->Registro()->Lista()->Valor(QStringLiteral("BHSeq")).toLongLong(), 1);
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    // The Horas box shows the 2:00 length worked out from 08:00–10:00.
    QCOMPARE(tela->Horas()->text(), QStringLiteral("2:00"));
    QCOMPARE(tela->Inicio()->text(), QStringLiteral("08:00"));
}

// Seeds user 1's entries on 02/03: BHSeq 1 from 08:00 to 10:00 and BHSeq 2 from 12:00 to 13:00. A
// start equal to another entry's end is rejected, because touching counts as overlap, while 10:01
// is accepted. Editing BHSeq 1 to 08:10–10:10 overlaps only itself and is accepted; moving it to
// 11:30–12:30 runs into BHSeq 2.
void TstBancoHoras::sobreposicao_data()
{
    QTest::addColumn<int>("editada");      // 0: a new entry
    QTest::addColumn<int>("usuario");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("encosta às 10:00") << 0 << 1 << "10:00" << "11:00" << false;
    QTest::newRow("dentro de outra") << 0 << 1 << "08:30" << "09:00" << false;
    QTest::newRow("envolve outra") << 0 << 1 << "07:00" << "12:30" << false;
    QTest::newRow("mesmo período, outro usuário") << 0 << 2 << "08:00" << "10:00" << true;
    QTest::newRow("depois, sem encostar") << 0 << 1 << "10:01" << "11:00" << true;
    QTest::newRow("editada, poucos minutos") << 1 << 1 << "08:10" << "10:10" << true;
    QTest::newRow("editada sobre outra") << 1 << 1 << "11:30" << "12:30" << false;
}

void TstBancoHoras::sobreposicao()
{
    QFETCH(int, editada);
    QFETCH(int, usuario);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(bool, aceita);
    QVERIFY(insere({"1|2026-03-02 08:00|10:00|A", "1|2026-03-02 12:00|13:00|B"}));
    QVERIFY(abre());
    if (editada) {
        tela->CaixaTodos()->click();
        QVERIFY(tela->Registro()->Lista()->Localiza(QStringLiteral("BHSeq"), editada));
        tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
        QVERIFY(tela->Registro()->Alterar());
        tela->Inicio()->setText(de);
        tela->Fim()->setText(ate);
    } else {
        nova(usuario, QStringLiteral("02/03/2026"), de, ate);
    }
    grava();
    QCOMPARE(msg->Textos(), aceita ? QStringList() : QStringList{QStringLiteral("Banco de horas já cadastrado !")});
    // An edit or a rejection keeps two rows; only an accepted new entry adds a third.
    QCOMPARE(valor(QStringLiteral("select count(*) from BancoHoras")), QString::number(editada || !aceita ? 2 : 3));
    // An accepted save returns the record to browsing; a rejected one leaves the edit pending.
    QCOMPARE(tela->Registro()->EstadoEdicao() == RegistroEditavel::Navegando, aceita);
}

// The user check runs when focus leaves the user code box, so the window must really be active.
// Typing "3" (CARLA, status "S") and moving focus to Inicio must show "Usuário suspenso." and put
// focus back on the code box. QTRY waits because focus changes may be handled later.
void TstBancoHoras::usuarioSuspenso()
{
    QVERIFY(abre());
    tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tela));
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    QVERIFY(tela->Registro()->Incluir());
    auto *codigo = qobject_cast<QLineEdit *>(tela->Campo(QStringLiteral("CodUsuario")));
    QVERIFY(codigo);
    codigo->setFocus();
    QTRY_VERIFY(codigo->hasFocus());
    QTest::keyClicks(codigo, QStringLiteral("3"));
    tela->Inicio()->setFocus();
    QTRY_COMPARE(msg->Textos(), QStringList{QStringLiteral("Usuário suspenso.")});
    QTRY_VERIFY(codigo->hasFocus());
}

void TstBancoHoras::listaETodos()
{
    // BHSeq 1 (user 1) is in February and BHSeq 2 (user 2) is in March.
    QVERIFY(insere({"1|2026-02-10 08:00|09:00|A", "2|2026-03-02 08:00|10:00|B"}));
    QVERIFY(abre());
    // the window opens on the current month up to today
    QTRY_COMPARE(tela->Registro()->Lista()->Quantidade(), 1);
    QCOMPARE(tela->DataInicio()->text(), QStringLiteral("01/03/2026"));
    // The current row's motivo is shown in the separate motivo box.
    QCOMPARE(tela->MotivoLista()->toPlainText(), QStringLiteral("motivo 2"));
    QCOMPARE(tela->Registro()->Lista()->Valor(QStringLiteral("Nick")).toString(), QStringLiteral("BETO"));
    tela->CaixaTodos()->click();
    QCOMPARE(tela->Registro()->Lista()->Quantidade(), 2);
    tela->CaixaTodos()->click();
    QCOMPARE(tela->Registro()->Lista()->Quantidade(), 0);
    QCOMPARE(tela->MotivoLista()->toPlainText(), QString());
    // a user filter, through the user box
    tela->UsuarioLista()->Codigo()->setText(QStringLiteral("1"));
    // With the start date cleared, user 1's February entry is inside the filter.
    tela->DataInicio()->clear();
    QVERIFY(tela->Filtrar());
    QCOMPARE(tela->Registro()->Lista()->Quantidade(), 1);
    QCOMPARE(tela->Registro()->Lista()->Valor(QStringLiteral("BHSeq")).toLongLong(), 1);
}

// Activated again on page "Manutenção" while an entry is shown, the screen reads it
// again (another workstation changed it); not while an edit is pending.
void TstBancoHoras::releAoAtivar()
{
    QVERIFY(insere({"2|2026-03-02 08:00|10:00|B"}));
    QVERIFY(abre());
    QTRY_COMPARE(tela->Registro()->Lista()->Quantidade(), 1);
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    QCOMPARE(tela->Registro()->Valor(QStringLiteral("BHMotivo")).toString(), QStringLiteral("motivo 1"));
    // Changes the row straight in the database, without going through the screen.
    QVERIFY(ExecutaSql(QStringLiteral("update BancoHoras set BHMotivo = 'mudou', BHDataHoraFim = '2026-03-02 11:00:00'"), db()));
    QEvent ativa(QEvent::WindowActivate);
    // sendEvent delivers the activation at once, so the checks can follow without waiting.
    QCoreApplication::sendEvent(tela, &ativa);
    QCOMPARE(tela->Registro()->Valor(QStringLiteral("BHMotivo")).toString(), QStringLiteral("mudou"));
    // The time boxes are read again too: the end moves from 10:00 to 11:00.
    QCOMPARE(tela->Fim()->text(), QStringLiteral("11:00"));
    // on page "Listagem" the record is not read
    QVERIFY(ExecutaSql(QStringLiteral("update BancoHoras set BHMotivo = 'de novo'"), db()));
    tela->Paginas()->setCurrentWidget(tela->PaginaListagem());
    QCoreApplication::sendEvent(tela, &ativa);
    // Still "mudou": activation on the list page did not read the row again.
    QCOMPARE(tela->Registro()->Valor(QStringLiteral("BHMotivo")).toString(), QStringLiteral("mudou"));
    // an edit in progress keeps what is typed
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    // An edit is started, so the activation must leave the typed value as it is.
    QVERIFY(tela->Registro()->Alterar());
    tela->Registro()->DefineValor(QStringLiteral("BHMotivo"), QStringLiteral("digitado"));
    QCoreApplication::sendEvent(tela, &ativa);
    QCOMPARE(tela->Registro()->Valor(QStringLiteral("BHMotivo")).toString(), QStringLiteral("digitado"));
}

// The balance report collapses the main window's side panel of pending items before its
// preview opens, and expands it again afterwards.
void TstBancoHoras::relatorioRecolhePainel()
{
    // One entry, so the report has data and its preview opens.
    QVERIFY(insere({"1|2026-03-02 08:00|10:30|A"}));
    QWidget painel;
    QLabel seta(QStringLiteral("<"));
    // Each entry is the arrow's text at the click, followed by the number of visible previews.
    QStringList cliques;   // the arrow's text and whether a preview was open at each click
    // Counts visible top-level TFormVisualizacao windows.
    auto previas = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("TFormVisualizacao") && w->isVisible())
                ++n;
        return n;
    };
    // The callback records each click and flips the arrow, as the real panel would. The expected
    // "<0" then ">1" means it collapsed before any preview opened and expanded while the preview
    // was visible.
    JanelaPrincipal::RegistraPainelVerificacoes(&painel, &seta, [&] {
        cliques << seta.text() + QString::number(previas());
        seta.setText(seta.text() == QLatin1String("<") ? QStringLiteral(">") : QStringLiteral("<"));
    });
    // Unregisters the panel on every exit, even after a failed check returns early, because painel
    // and seta are locals destroyed on return.
    auto desfaz = qScopeGuard([] { JanelaPrincipal::RegistraPainelVerificacoes(nullptr, nullptr, {}); });
    QVERIFY(abre());
    // Opens the report's preview, which the test closes itself at the end.
    tela->Imprimir();
    QCOMPARE(previas(), 1);
    QCOMPARE(cliques, (QStringList{QStringLiteral("<0"), QStringLiteral(">1")}));
    QCOMPARE(seta.text(), QStringLiteral("<"));
    // The previews are gathered into QPointers before being deleted, so a window already destroyed
    // along with another becomes null, and deleting null does nothing.
    QList<QPointer<QWidget>> previasAbertas;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("TFormVisualizacao"))
            previasAbertas << w;
    for (const QPointer<QWidget> &w : std::as_const(previasAbertas))
        delete w.data();
}

QTEST_MAIN(TstBancoHoras)
#include "tst_banco_horas.moc"
