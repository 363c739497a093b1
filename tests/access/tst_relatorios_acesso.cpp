/*
 * Builds the access audit report and the role listing from a per-test database of two roles, two
 * users, two screens, rights rows and four audit entries. The reports are laid out into pages, and
 * the page texts are compared. The auditoria rows fill a filter, take SQL and a filter line from
 * MontaConsultaAuditoria, run that SQL through ConsultaRelatorio and check the access moments and
 * headings printed. Other tests drive the report screens' code boxes and empty result, export both
 * reports to PDF and read them back with pdftotext. The last test opens and closes report screens
 * and previews as MDI subwindows over and over.
 */
#include "ExportaRelatorio.h"
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QProcess>
#include "BancoTeste.h"
#include "DefinicoesTabelas.h"
#include "JanelaPrincipal.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Relatorio.h"
#include "SessaoTeste.h"
#include "TFormRelAuditoriaAcesso.h"
#include "TFormRelListaCargos.h"
#include "TFormVisualizacao.h"
#include "UsuariosTeste.h"
#include "Telas.h"
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QTest>

// The access audit report and the role listing on both engines, read on the laid-out
// pages: filters, filter lines, groups, order, and the empty result.
class TstRelatoriosAcesso : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<SessaoTeste> sessao;
    QSqlDatabase db() { return banco->db; }
    // Runs the report through DiagramaRelatorio and joins every page's texts in page order.
    static QStringList textos(const Relatorio &r);
    // The access moments printed, in order.
    static QStringList momentos(const QStringList &textos);

private slots:
    void init();
    void cleanup();
    void auditoria_data();
    void auditoria();
    void auditoriaVazia();
    void codigosDasCaixas_data();
    void codigosDasCaixas();
    void listaCargos_data();
    void listaCargos();
    void pdfsLegiveis();
    void fechamentoLiberaMolduras_data();
    void fechamentoLiberaMolduras();
};

void TstRelatoriosAcesso::init()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    QVERIFY(CriaTabelasAcesso(db(), false));
    QVERIFY(InsereCargo(1, QStringLiteral("ADMINISTRADOR"), db()));
    QVERIFY(InsereCargo(2, QStringLiteral("RECEPÇÃO"), db()));
    // ANA is user 5 in role 2, BETO user 6 in role 1; both have no password.
    QVERIFY(InsereUsuario(5, "ANA", "ANA", QVariant(), "A", 2, db()));
    QVERIFY(InsereUsuario(6, "BETO", "BETO", QVariant(), "A", 1, db()));
    QVERIFY(InsereTela(1, QStringLiteral("Agenda: Médica"), db()));
    QVERIFY(InsereTela(2, QStringLiteral("Cadastro: Pacientes"), db()));
    QVERIFY(InsereDireitos(1, 1, QStringLiteral("SSSS"), db()));
    QVERIFY(InsereDireitos(1, 2, QStringLiteral("SSSS"), db()));
    // Role 2 may only open the agenda and may open and include on the patients screen.
    QVERIFY(InsereDireitos(2, 1, QStringLiteral("SNNN"), db()));
    QVERIFY(InsereDireitos(2, 2, QStringLiteral("SSNN"), db()));
    // Four entries with time, store -1, role, user, screen and operation letter, each on a
    // different day.
    QVERIFY(ExecutaSql(QStringList{
        QStringLiteral("insert into CargosAuditoria values ('2026-03-01 10:00:00', -1, 2, 5, 1, 'V')"),
        // made while ANA still held the administrator role
        QStringLiteral("insert into CargosAuditoria values ('2026-03-02 11:00:00', -1, 1, 5, 2, 'I')"),
        QStringLiteral("insert into CargosAuditoria values ('2026-03-03 12:00:00', -1, 1, 6, 2, 'E')"),
        QStringLiteral("insert into CargosAuditoria values ('2026-03-05 09:00:00', -1, 1, 6, 1, 'A')")},
                       db()));
    sessao = std::make_unique<SessaoTeste>();
    msg = std::make_unique<MensageiroRoteiro>();
}

void TstRelatoriosAcesso::cleanup()
{
    msg.reset();
    sessao.reset();
    banco.reset();
}

QStringList TstRelatoriosAcesso::textos(const Relatorio &r)
{
    QStringList t;
    const QList<PaginaRelatorio> paginas = DiagramaRelatorio(r);
    for (const PaginaRelatorio &p : paginas)
        t << p.Textos();
    return t;
}

QStringList TstRelatoriosAcesso::momentos(const QStringList &textos)
{
    // Matches a whole text item of day/month/year and hour:minute:second; left(5) keeps only the
    // day and month.
    static const QRegularExpression momento(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    QStringList m;
    for (const QString &t : textos)
        if (momento.match(t).hasMatch())
            m << t.left(5);
    return m;
}

void TstRelatoriosAcesso::auditoria_data()
{
    QTest::addColumn<QStringList>("caixas");      // start, end, user, user's name, role, role's description, screen
    QTest::addColumn<bool>("porTela");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("dias");        // days of the accesses printed, in order
    const QString todas = QStringLiteral("Todas");
    // With no filters all four entries print, in time order.
    QTest::newRow("tudo") << QStringList{"", "", "", "", "", "", todas} << false
                          << "Filtrado por : Acesso de  até ; Todas as telas;" << QStringList{"01/03", "02/03", "03/03", "05/03"};
    // The end day counts whole: the entry at noon on that day is printed.
    QTest::newRow("período com o último dia inteiro")
        << QStringList{"02/03/2026", "03/03/2026", "", "", "", "", todas} << false
        << "Filtrado por : Acesso de 02/03/2026 até 03/03/2026; Todas as telas;" << QStringList{"02/03", "03/03"};
    // The user filter prints both of ANA's entries, including the one under role 1.
    QTest::newRow("usuário") << QStringList{"", "", "5", "ANA", "", "", todas} << false
                             << "Filtrado por : Acesso de  até ; Usuário : ANA; Todas as telas;"
                             << QStringList{"01/03", "02/03"};
    // The role filter goes by the user's current role: ANA is in role 2 now, so both her entries
    // print, and none of BETO's, whose role is 1.
    QTest::newRow("cargo atual do usuário") << QStringList{"", "", "", "", "2", "RECEPÇÃO", todas} << false
                                            << "Filtrado por : Acesso de  até ; Cargo : RECEPÇÃO; Todas as telas;"
                                            << QStringList{"01/03", "02/03"};
    // Only the two entries on screen 2.
    QTest::newRow("tela") << QStringList{"", "", "", "", "", "", "Cadastro: Pacientes"} << false
                          << "Filtrado por : Acesso de  até ; Tela : Cadastro: Pacientes;" << QStringList{"02/03", "03/03"};
    // An unknown screen adds no screen clause and no screen text to the filter line, so all four
    // entries print.
    QTest::newRow("tela que não existe mais") << QStringList{"", "", "", "", "", "", "Tela removida"} << false
                                              << "Filtrado por : Acesso de  até ;"
                                              << QStringList{"01/03", "02/03", "03/03", "05/03"};
    // Ordered by screen, BETO's agenda entry comes before his earlier entry on the patients
    // screen.
    QTest::newRow("ordem por tela") << QStringList{"", "", "6", "BETO", "", "", todas} << true
                                    << "Filtrado por : Acesso de  até ; Usuário : BETO; Todas as telas;"
                                    << QStringList{"05/03", "03/03"};
    // Codes that are not numbers are ignored: no user or role clause, nothing about them in the
    // filter line, and all four entries print.
    QTest::newRow("código colado que não é número")
        << QStringList{"", "", "5 or 1=1", "?", "2) or (1=1", "?", todas} << false
        << "Filtrado por : Acesso de  até ; Todas as telas;" << QStringList{"01/03", "02/03", "03/03", "05/03"};
}

void TstRelatoriosAcesso::auditoria()
{
    QFETCH(QStringList, caixas);
    QFETCH(bool, porTela);
    QFETCH(QString, filtro);
    QFETCH(QStringList, dias);
    FiltroAuditoriaAcesso f;
    f.inicio = caixas.at(0);
    f.fim = caixas.at(1);
    f.usuario = caixas.at(2);
    f.nomeUsuario = caixas.at(3);
    f.cargo = caixas.at(4);
    f.descricaoCargo = caixas.at(5);
    f.tela = caixas.at(6);
    f.ordenaPorTela = porTela;
    // The filter line is returned with the SQL and is printed on the report.
    const ConsultaAuditoriaAcesso c = MontaConsultaAuditoria(f, db());
    QCOMPARE(c.filtro, filtro);
    QList<QSqlRecord> linhas;
    QVERIFY(ConsultaRelatorio(c.sql, QStringLiteral("Relatório de Auditoria de Acesso"), linhas, db()));
    const QStringList t = textos(MontaRelatorioAuditoria(linhas, c.filtro));
    QCOMPARE(momentos(t), dias);
    QVERIFY(t.contains(QStringLiteral("RELATÓRIO DE AUDITORIA DE ACESSO")));
    QVERIFY(t.contains(filtro));
    for (const char *titulo : {"Loja", "Tela", "Data de Acesso", "Operação"})
        QVERIFY2(t.contains(QString::fromUtf8(titulo)), titulo);
    // The group details are checked only when ANA's first entry is among the rows.
    if (dias.contains(QStringLiteral("01/03"))) {
        QVERIFY(t.contains(QStringLiteral("Usuário : 5 - ANA")));
        QVERIFY(t.contains(QStringLiteral("Cargo : RECEPÇÃO")));
        QVERIFY(t.contains(QStringLiteral("VISUALIZAR")));
    }
    // Every result fits on one page, which prints "Página : 1".
    QVERIFY(t.contains(QStringLiteral("Página : 1")));
    QCOMPARE(msg->Textos(), QStringList());
}

void TstRelatoriosAcesso::auditoriaVazia()
{
    // A period with no entries.
    TFormRelAuditoriaAcesso f(nullptr, db());
    f.findChild<QLineEdit *>(QStringLiteral("edDataInicio"))->setText(QStringLiteral("01/01/2020"));
    f.findChild<QLineEdit *>(QStringLiteral("edDataFim"))->setText(QStringLiteral("31/01/2020"));
    Relatorio r;
    // PreparaDados returns false and shows the message instead of a report.
    QVERIFY(!f.PreparaDados(r));
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Nenhuma informação localizada.")});
}

void TstRelatoriosAcesso::codigosDasCaixas_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("nome");       // empty: refused
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("usuário conhecido") << "edUsuario" << "5" << "ANA" << "";
    QTest::newRow("usuário desconhecido") << "edUsuario" << "9" << "" << "Usuário não cadastrado!";
    // Pasted text that starts with a valid code is still refused as a whole.
    QTest::newRow("texto colado no usuário") << "edUsuario" << "5 or 1=1" << "" << "Usuário não cadastrado!";
    QTest::newRow("cargo conhecido") << "edCargo" << "2" << "RECEPÇÃO" << "";
    QTest::newRow("texto colado no cargo") << "edCargo" << "0 or 1=1" << "" << "Cargo não cadastrado!";
}

void TstRelatoriosAcesso::codigosDasCaixas()
{
    QFETCH(QString, caixa);
    QFETCH(QString, colado);
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    TFormRelAuditoriaAcesso f(nullptr, db());
    auto *e = f.findChild<QLineEdit *>(caixa);
    QVERIFY(e);
    // typing letters is refused; pasting passes the keys and is checked on leaving
    QTest::keyClicks(e, QStringLiteral("ab"));
    QVERIFY(e->text().isEmpty());
    e->setText(colado);
    // The check is called directly, as it would run when the box loses focus.
    const bool aceito = caixa == QLatin1String("edUsuario") ? f.ConfereUsuario() : f.ConfereCargo();
    QCOMPARE(aceito, !nome.isEmpty());
    // A refused box is emptied; an accepted one keeps the pasted code.
    QCOMPARE(e->text(), nome.isEmpty() ? QString() : colado);
    auto *rotulo = f.findChild<QLabel *>(caixa == QLatin1String("edUsuario") ? QStringLiteral("lbNomeUsuario")
                                                                              : QStringLiteral("lbDescricaoCargo"));
    QCOMPARE(rotulo->text(), nome);
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // A refused code leaves no SQL failure in LogErroSistema.
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from LogErroSistema"), db()).trimmed(), QStringLiteral("0"));
}

void TstRelatoriosAcesso::listaCargos_data()
{
    QTest::addColumn<QString>("cargo");
    QTest::addColumn<bool>("analitico");
    QTest::addColumn<bool>("porCodigo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("linhas");     // role codes and screens, in the printed order
    // Ordered by description, RECEPÇÃO comes before Z ADMINISTRADOR, each followed by its screens.
    QTest::newRow("analítico por cargo") << "TODOS" << true << false << "LISTAGEM DE CARGOS - ANALÍTICO"
                                         << QStringList{"2", "Agenda: Médica", "Cadastro: Pacientes", "1", "Agenda: Médica",
                                                        "Cadastro: Pacientes"};
    // The synthetic listing prints only role codes, here ordered by code.
    QTest::newRow("sintético por código") << "TODOS" << false << true << "LISTAGEM DE CARGOS - SINTÉTICO"
                                          << QStringList{"1", "2"};
    QTest::newRow("um cargo") << "RECEPÇÃO" << false << false << "LISTAGEM DE CARGOS - SINTÉTICO" << QStringList{"2"};
    // A description that matches no role gives false and the empty-result message.
    QTest::newRow("nenhum") << "NINGUÉM" << true << false << "" << QStringList{};
}

void TstRelatoriosAcesso::listaCargos()
{
    QFETCH(QString, cargo);
    QFETCH(bool, analitico);
    QFETCH(bool, porCodigo);
    QFETCH(QString, titulo);
    QFETCH(QStringList, linhas);
    // the descriptions order the other way round from the codes
    QVERIFY(ExecutaSql(QStringLiteral("update Cargos set CargoDescricao = 'Z ADMINISTRADOR' where CargoCodigo = 1"), db()));
    FiltroListaCargos f;
    f.cargo = cargo;
    f.analitico = analitico;
    f.porCodigo = porCodigo;
    Relatorio r;
    const bool ok = MontaRelatorioListaCargos(f, r, QStringLiteral("Listagem de cargos"), db());
    QCOMPARE(ok, !titulo.isEmpty());
    if (!ok) {
        QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Nenhuma informação localizada !")});
        return;
    }
    const QStringList t = textos(r);
    QVERIFY(t.contains(titulo));
    QVERIFY(t.contains(QStringLiteral("Filtrado por: Cargo ") + cargo + QLatin1Char(';')));
    QStringList achadas;
    // Keeps only role codes and screen names so their printed order can be compared.
    for (const QString &x : t)
        if (x == QLatin1String("1") || x == QLatin1String("2") || x.startsWith(QLatin1String("Agenda"))
            || x.startsWith(QLatin1String("Cadastro")))
            achadas << x;
    QCOMPARE(achadas, linhas);
    // The "Abrir" column exists only in the analytic listing.
    QCOMPARE(t.contains(QStringLiteral("Abrir")), analitico);
    QVERIFY(t.contains(QStringLiteral("Código")) && t.contains(QStringLiteral("Descrição")));
}

// Both reports as the person gets them: a PDF whose text holds every band.
void TstRelatoriosAcesso::pdfsLegiveis()
{
    // Skipped when pdftotext is not on the path.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir pasta;
    auto texto = [&](const Relatorio &r, const QString &nome) {
        const QString arquivo = pasta.filePath(nome);
        // A non-empty result from ExportaPdf makes the lambda return an empty text, so every check
        // below on it fails.
        if (!ExportaPdf(r, arquivo).isEmpty())
            return QString();
        QProcess p;
        // "-layout" keeps columns on their lines, and "-" sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    FiltroAuditoriaAcesso f;
    f.tela = QStringLiteral("Todas");
    const ConsultaAuditoriaAcesso c = MontaConsultaAuditoria(f, db());
    QList<QSqlRecord> linhas;
    QVERIFY(ConsultaRelatorio(c.sql, QStringLiteral("Relatório de Auditoria de Acesso"), linhas, db()));
    Relatorio auditoria = MontaRelatorioAuditoria(linhas, c.filtro);
    // A heading is set so the check below can find it in the PDF.
    auditoria.cabecalho = QStringLiteral("CLÍNICA SÃO LUCAS");
    const QString a = texto(auditoria, QStringLiteral("auditoria.pdf"));
    for (const QString &esperado : {QStringLiteral("CLÍNICA SÃO LUCAS"), QStringLiteral("RELATÓRIO DE AUDITORIA DE ACESSO"),
                                    QStringLiteral("Filtrado por :"), QStringLiteral("Todas as telas;"), QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("Agenda: Médica"),
                                    QStringLiteral("VISUALIZAR"), QStringLiteral("EXCLUIR"), QStringLiteral("Página : 1")})
        QVERIFY2(a.contains(esperado), qPrintable(esperado));

    FiltroListaCargos fc;
    fc.cargo = QStringLiteral("TODOS");
    fc.analitico = true;
    Relatorio cargos;
    QVERIFY(MontaRelatorioListaCargos(fc, cargos, QStringLiteral("Listagem de cargos"), db()));
    const QString l = texto(cargos, QStringLiteral("cargos.pdf"));
    for (const QString &esperado : {QStringLiteral("LISTAGEM DE CARGOS - ANALÍTICO"), QStringLiteral("Filtrado por: Cargo TODOS;"),
                                    QStringLiteral("ADMINISTRADOR"), QStringLiteral("RECEPÇÃO"), QStringLiteral("Cadastro: Pacientes"),
                                    QStringLiteral("Abrir"), QStringLiteral("Página :")})
        QVERIFY2(l.contains(esperado), qPrintable(esperado));
}

void TstRelatoriosAcesso::fechamentoLiberaMolduras_data()
{
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("botao");     // the report screen's button that opens the preview
    QTest::addColumn<bool>("pelaMoldura");  // closed by the frame's own close instead of the screens' buttons
    QTest::newRow("listagem de cargos, Fechar e Sair") << "FormRelListaCargos" << "btVisualizar" << false;
    QTest::newRow("auditoria, Fechar e Sair") << "FormRelAuditoriaAcesso" << "btImprimir" << false;
    QTest::newRow("listagem de cargos, pela moldura") << "FormRelListaCargos" << "btVisualizar" << true;
}

// A report screen and its preview opened and closed again and again in the main
// window leave no empty frame behind.
void TstRelatoriosAcesso::fechamentoLiberaMolduras()
{
    QFETCH(QString, tela);
    QFETCH(QString, botao);
    QFETCH(bool, pelaMoldura);
    // A plain widget with an MDI area is registered as the main window for AbreTela.
    QWidget janela;
    auto *area = new QMdiArea(&janela);
    (new QVBoxLayout(&janela))->addWidget(area);
    janela.resize(1000, 700);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    JanelaPrincipal::Registra(&janela, area);
    const QSqlDatabase banco = db();
    // The factory captures the database handle and screen name by value, since it runs on each of
    // the three openings.
    const AberturaTela abertura{tela, [banco, tela]() -> QWidget * {
                                    if (tela == QLatin1String("FormRelListaCargos"))
                                        return new TFormRelListaCargos(nullptr, banco);
                                    return new TFormRelAuditoriaAcesso(nullptr, banco);
                                }};
    // a screen that stays open beside them
    QWidget *outra = AbreTela(AberturaTela{QStringLiteral("Outra"), [] { return new QWidget; }}, false);
    QVERIFY(outra);
    // The count already includes the "Outra" screen, so each step is checked relative to it.
    const qsizetype antes = area->subWindowList().size();
    for (int vez = 0; vez < 3; ++vez) {
        // QPointer turns null once the screen is deleted, which the later QTRY_VERIFY waits for.
        QPointer<QWidget> relatorio = AbreTela(abertura, false);
        QVERIFY(relatorio);
        QCOMPARE(area->subWindowList().size(), antes + 1);
        // The button opens the preview as another subwindow, which becomes the active one.
        relatorio->findChild<QPushButton *>(botao)->click();
        QCOMPARE(area->subWindowList().size(), antes + 2);
        QPointer<TFormVisualizacao> previa = qobject_cast<TFormVisualizacao *>(area->activeSubWindow()->widget());
        QVERIFY(previa);
        if (pelaMoldura)
            previa->parentWidget()->close();
        else
            previa->close();   // its "Fechar"
        // QTRY_ polls because the frame and its widget may go away only after events are
        // processed.
        QTRY_COMPARE(area->subWindowList().size(), antes + 1);
        QTRY_VERIFY(!previa);
        if (pelaMoldura)
            relatorio->parentWidget()->close();
        else
            relatorio->findChild<QPushButton *>(QStringLiteral("btSair"))->click();
        QTRY_COMPARE(area->subWindowList().size(), antes);
        QTRY_VERIFY(!relatorio);
    }
    QCOMPARE(area->subWindowList().size(), antes);
    // After three rounds only the other screen's frame remains.
    QCOMPARE(area->subWindowList().constFirst()->widget(), outra);
    QCOMPARE(msg->Textos(), QStringList());
    // Unregistered so nothing later keeps pointing at this local window.
    JanelaPrincipal::Registra(nullptr, nullptr);
}

QTEST_MAIN(TstRelatoriosAcesso)
#include "tst_relatorios_acesso.moc"
