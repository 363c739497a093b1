/*
 * Tests the error-log and local support screen on a test database on the default connection. init
 * creates the access tables, role 1 with all four rights on the error-report screen, users 0 and
 * 10, and a three-row TesteConsole table, then logs in as user 10. Tests open the screen through
 * abre and press buttons by object name through clica. Console actions are judged by the messages
 * pane (its text and MensagensEmErro), the result grid, and the row count of LogErroSistema, which
 * console failures must leave unchanged. Some tests call the static helpers of ConsoleSql and its
 * Execucao directly, without a screen.
 */
#include "BancoTeste.h"
#include "Configuracoes.h"
#include "ConsoleSql.h"
#include "DefinicoesTabelas.h"
#include "GanchosAcesso.h"
#include "GradeSqlLivre.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "ProgramasExternos.h"
#include "RoteiroModal.h"
#include "Senhas.h"
#include "Sessao.h"
#include "SessaoTeste.h"
#include "TFormLogErroSistema.h"
#include "TFormSenha.h"
#include "TextosTelas.h"
#include "UsuariosTeste.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

// The local support screen on both engines: how it is reached, the error log, the SQL
// console with its editable grid, and the maintenance scripts.
class TstSuporteLocal : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    // Making it clears the session, clock and exchange slots, and destroying it in cleanup clears
    // them again.
    std::unique_ptr<SessaoTeste> sessao;
    std::unique_ptr<TFormLogErroSistema> tela;
    // Returns the engine's text untrimmed.
    QString valor(const QString &sql) { return RetornaSql(sql, banco->db); }
    // Gives 0 if the count is not numeric.
    int linhasLog() { return valor(QStringLiteral("select count(*) from LogErroSistema")).toInt(); }
    void abre();
    // Presses a button found by object name. A missing button fails the test with its name, but
    // only this helper returns, so the calling test continues.
    void clica(const char *botao);
    QString mensagens() const { return tela->Mensagens()->toPlainText(); }

private slots:
    void init();
    void cleanup();
    void liberacao_data();
    void liberacao();
    void testarRetornarSemResultado();
    void executarAlteraLinha();
    void gradeGravaAoSairDaLinha();
    void gradeDeJuncaoSomenteLeitura();
    void gradeRecusaMaisDeUmaLinha_data();
    void gradeRecusaMaisDeUmaLinha();
    void execucaoParaNoPrimeiroErro();
    void limpar();
    void excluir();
    void conexaoSemSenha();
    void ferramentas_data();
    void ferramentas();
    void testeDesempenho();
    void divideComandos();
};

void TstSuporteLocal::init()
{
    // The default connection is required because the InsereUsuario calls below pass no database.
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    QVERIFY(CriaTabelasAcesso(banco->db));
    QVERIFY(InsereCargo(1, QStringLiteral("ADMINISTRADOR"), banco->db));
    QVERIFY(InsereTela(1, TextosTelas::RelatorioErros, banco->db));
    // Role 1 gets all four rights ("SSSS") on screen 1, the error report.
    QVERIFY(InsereDireitos(1, 1, QStringLiteral("SSSS"), banco->db));
    // Passwords are stored through GravaSenha; liberacao's rows type the clear values.
    QVERIFY(InsereUsuario(0, "ADM", "TALMERO - Usuário de apoio técnico", GravaSenha(QStringLiteral("adm")), "A", 1));
    QVERIFY(InsereUsuario(10, "GERENTE", "Gerente", GravaSenha(QStringLiteral("g")), "A", 1));
    // The primary key on Codigo lets the grid address a single row when it writes an edit.
    QVERIFY(ExecutaSql(QStringLiteral("create table TesteConsole (Codigo int not null primary key, Nome varchar(50))"),
                       banco->db));
    // The names UM, DOIS and TRES are what most checks compare against.
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into TesteConsole values (1, 'UM')"),
                                   QStringLiteral("insert into TesteConsole values (2, 'DOIS')"),
                                   QStringLiteral("insert into TesteConsole values (3, 'TRES')")},
                       banco->db));
    sessao = std::make_unique<SessaoTeste>();
    sessao->Entra(10, 1, QStringLiteral("GERENTE"), QStringLiteral("Gerente"));
}

void TstSuporteLocal::cleanup()
{
    // The screen goes first, so it never outlives the session or the database.
    tela.reset();
    // Drops the hook that InstalaLiberacaoSupervisor set in liberacao.
    GanchosAcesso::LiberacaoSupervisor = nullptr;
    // Drops the configuration overrides made in liberacao.
    Configuracoes::LimpaSubstituicoes();
    sessao.reset();
    banco.reset();
}

void TstSuporteLocal::abre()
{
    tela = std::make_unique<TFormLogErroSistema>(nullptr, banco->db);
    tela->show();
    QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
}

void TstSuporteLocal::clica(const char *botao)
{
    auto *b = tela->findChild<QPushButton *>(QLatin1String(botao));
    QVERIFY2(b, botao);
    b->click();
}

// The menu's "Suporte Local" without the support tool: the release of the support user.
void TstSuporteLocal::liberacao_data()
{
    // Columns: the login typed, the password typed, the status given to user ADM, whether the
    // screen opens, and the messages expected in order.
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("statusAdm");
    QTest::addColumn<bool>("abre");
    QTest::addColumn<QStringList>("textos");
    // An active support user with the right password opens the screen with no message.
    QTest::newRow("suporte") << "ADM" << "adm" << "A" << true << QStringList();
    // Status S or C refuses with the same text, even with the right password.
    QTest::newRow("suporte suspenso") << "ADM" << "adm" << "S" << false << QStringList{"Não permitido !"};
    QTest::newRow("suporte cancelado") << "ADM" << "adm" << "C" << false << QStringList{"Não permitido !"};
    // A wrong password is refused with a different text.
    QTest::newRow("senha errada") << "ADM" << "x" << "A" << false << QStringList{"Dados incorretos !"};
    // A valid login by another active user is refused as well.
    QTest::newRow("outro supervisor") << "GERENTE" << "g" << "A" << false
                                      << QStringList{"Só permitido para técnicos da TALMERO."};
}

void TstSuporteLocal::liberacao()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, statusAdm);
    QFETCH(bool, abre);
    QFETCH(QStringList, textos);
    // TextoSQL quotes the status for the SQL text.
    QVERIFY(ExecutaSql(QStringLiteral("update Usuarios set Status = %1 where Nick = 'ADM'").arg(TextoSQL(statusAdm)),
                       banco->db));
    // Both configuration keys point at a program that does not exist, so the menu falls back to
    // the supervisor release.
    for (const char *c : {"Suporte/Local", "Suporte/LocalTestes"})
        Configuracoes::Substitui(QString::fromLatin1(c), QStringLiteral("/inexistente/inicia"));
    InstalaLiberacaoSupervisor();
    MensageiroRoteiro msg;
    // QuandoModal runs this lambda when a TFormSenha dialog is shown. The lambda types both fields
    // key by key, then clicks OK.
    QuandoModal<TFormSenha>([&](TFormSenha *d) {
        for (const auto &[nome, texto] : {std::pair{"EdtUsuario", usuario}, std::pair{"EdtSenha", senha}}) {
            auto *c = d->findChild<QLineEdit *>(QLatin1String(nome));
            c->clear();
            QTest::keyClicks(c, texto);
        }
        d->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
        // a refused release leaves the dialog up: the technician closes it
        if (d->isVisible())
            d->findChild<QPushButton *>(QStringLiteral("BtnFechar"))->click();
    });
    bool aberta = false;
    // SuporteLocal calls this lambda only when the release is granted; the screen goes into tela
    // so cleanup destroys it.
    SuporteLocal([&] {
        aberta = true;
        tela = std::make_unique<TFormLogErroSistema>(nullptr, banco->db);
    });
    QCOMPARE(aberta, abre);
    QCOMPARE(msg.Textos(), textos);
    if (abre)
        QCOMPARE(tela->windowTitle(), QStringLiteral("Suporte local"));
}

// "&Testar" copies a logged statement into the console; "&Retornar" on a statement
// without a result set is an error in red, undone, and not logged.
void TstSuporteLocal::testarRetornarSemResultado()
{
    const QString falhou = QStringLiteral("update TesteConsole set Nome = 'ALTERADO' where Codigo = 1");
    // A log row for user 10 from screen FormTeste; the screen shows the user's name, not the code.
    QVERIFY(RegistraErro(banco->db, 10, QStringLiteral("2026-03-04 10:20:30"), falhou, QStringLiteral("erro"),
                         QStringLiteral("FormTeste")));
    abre();
    QCOMPARE(tela->Total(), 1);
    QCOMPARE(tela->findChild<QLineEdit *>(QStringLiteral("edtUsuario"))->text(), QStringLiteral("Gerente"));
    QCOMPARE(tela->findChild<QLineEdit *>(QStringLiteral("edtTelaErro"))->text(), QStringLiteral("FormTeste"));
    // Testar copies the statement into the console page tsScript and selects the first result tab.
    clica("btTestar");
    QCOMPARE(tela->Paginas()->currentWidget()->objectName(), QStringLiteral("tsScript"));
    QCOMPARE(tela->PaginasResultado()->currentIndex(), 0);
    QCOMPARE(tela->Script()->toPlainText(), falhou);
    MensageiroRoteiro msg;
    // An update has no result set, so Retornar reports an error on the messages page, still with
    // the elapsed time.
    clica("btRetornar");
    QVERIFY(tela->MensagensEmErro());
    QCOMPARE(tela->PaginasResultado()->currentWidget(), tela->Mensagens());
    QVERIFY(mensagens().contains(QStringLiteral("Tempo de execução : 00:00:")));
    QVERIFY(msg.Textos().isEmpty());
    // The console's failure added no log row.
    QCOMPARE(linhasLog(), 1);
    // The update ran and was undone, so row 1 is still UM.
    QCOMPARE(valor(QStringLiteral("select Nome from TesteConsole where Codigo = 1")), QStringLiteral("UM"));
    // a statement the engine refuses: red as well, and still no log row
    tela->Script()->setPlainText(QStringLiteral("select * from TabelaQueNaoExiste"));
    clica("btRetornar");
    QVERIFY(tela->MensagensEmErro());
    QCOMPARE(linhasLog(), 1);
    QVERIFY(msg.Textos().isEmpty());
}

void TstSuporteLocal::executarAlteraLinha()
{
    abre();
    MensageiroRoteiro msg;
    tela->Script()->setPlainText(QStringLiteral("update TesteConsole set Nome = 'NOVO' where Codigo = 2"));
    // The first answer is no, so the confirmation is asked and row 2 stays DOIS.
    msg.Responde(false);
    clica("btExecutar");
    QCOMPARE(msg.Textos(), QStringList{"Deseja realmente executar esse comando ?"});
    QCOMPARE(valor(QStringLiteral("select Nome from TesteConsole where Codigo = 2")), QStringLiteral("DOIS"));
    msg.Responde(true);
    clica("btExecutar");
    QVERIFY(!tela->MensagensEmErro());
    // The first line reports success, followed by query and connection property sections.
    QCOMPARE(mensagens().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Comando executado com sucesso."));
    QVERIFY(mensagens().contains(QStringLiteral("*** Propriedades da QUERY ***")));
    QVERIFY(mensagens().contains(QStringLiteral("*** Propriedades da CONEXÃO ***")));
    QCOMPARE(valor(QStringLiteral("select Nome from TesteConsole where Codigo = 2")), QStringLiteral("NOVO"));
    QCOMPARE(tela->PaginasResultado()->currentWidget(), tela->Mensagens());
    // a failing statement: red, not logged
    msg.Responde(true);
    tela->Script()->setPlainText(QStringLiteral("update TesteConsole set Inexistente = 1"));
    clica("btExecutar");
    QVERIFY(tela->MensagensEmErro());
    QCOMPARE(linhasLog(), 0);
}

void TstSuporteLocal::gradeGravaAoSairDaLinha()
{
    abre();
    tela->Script()->setPlainText(QStringLiteral("select Codigo, Nome from TesteConsole order by Codigo"));
    clica("btRetornar");
    QVERIFY2(!tela->MensagensEmErro(), qPrintable(mensagens()));
    // The messages pane starts with the row count, 3, and the elapsed time.
    QVERIFY(mensagens().startsWith(QStringLiteral("Registros retornados : 3\nTempo de execução    : 00:00:")));
    QCOMPARE(tela->PaginasResultado()->currentWidget(), tela->Grade());
    GradeSqlLivre *g = tela->Grade();
    // The editable table is found from the single table in the select; it is compared in lower
    // case because the engine may report the name in another case.
    QCOMPARE(g->TabelaEditavel().toLower(), QStringLiteral("testeconsole"));
    auto *m = qobject_cast<QStandardItemModel *>(g->model());
    // The edited row must be the current one: the edit stays pending while the cursor remains on
    // it.
    g->setCurrentIndex(m->index(0, 1));
    QVERIFY(m->setData(m->index(0, 1), QStringLiteral("EDITADO")));
    QVERIFY(g->Pendente());
    // still on the row: nothing written yet
    QCOMPARE(valor(QStringLiteral("select Nome from TesteConsole where Codigo = 1")), QStringLiteral("UM"));
    // Moving to another row writes the pending edit to row 1 only.
    g->setCurrentIndex(m->index(1, 1));
    QVERIFY(!g->Pendente());
    QCOMPARE(valor(QStringLiteral("select Nome from TesteConsole where Codigo = 1")), QStringLiteral("EDITADO"));
    QCOMPARE(valor(QStringLiteral("select Nome from TesteConsole where Codigo = 2")), QStringLiteral("DOIS"));

    // without the key in the select, the row is found by every value read
    tela->Script()->setPlainText(QStringLiteral("select UltimaVersao from Parametros"));
    // Parametros has one row, and the key is not selected, so the row is matched on every value
    // read.
    clica("btRetornar");
    QVERIFY2(!tela->MensagensEmErro(), qPrintable(mensagens()));
    m = qobject_cast<QStandardItemModel *>(g->model());
    g->setCurrentIndex(m->index(0, 0));
    QVERIFY(m->setData(m->index(0, 0), QStringLiteral("1903141731")));
    // GravaPendente writes without leaving the row.
    QVERIFY(g->GravaPendente());
    QCOMPARE(valor(QStringLiteral("select UltimaVersao from Parametros")), QStringLiteral("1903141731"));
}

void TstSuporteLocal::gradeDeJuncaoSomenteLeitura()
{
    abre();
    tela->Script()->setPlainText(QStringLiteral("select A.Codigo, B.Nome from TesteConsole A\n"
                                                "join TesteConsole B on B.Codigo = A.Codigo"));
    // A join names two tables, so there is no editable table and no cell accepts edits.
    clica("btRetornar");
    QVERIFY2(!tela->MensagensEmErro(), qPrintable(mensagens()));
    GradeSqlLivre *g = tela->Grade();
    QCOMPARE(g->Linhas(), 3);
    QVERIFY(g->TabelaEditavel().isEmpty());
    auto *m = qobject_cast<QStandardItemModel *>(g->model());
    QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));
    // a computed column of one table is not editable either
    tela->Script()->setPlainText(QStringLiteral("select count(1) from TesteConsole"));
    clica("btRetornar");
    m = qobject_cast<QStandardItemModel *>(g->model());
    QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
}

// An edit that would change more than one row (a table without a key, or a select without
// the key whose values repeat) is refused: undone, told in red, the row left pending.
void TstSuporteLocal::gradeRecusaMaisDeUmaLinha_data()
{
    // Columns: the statements that set up the duplicates, the select shown in the grid, and a
    // count that must stay 2.
    QTest::addColumn<QStringList>("preparo");
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("conferencia");   // counts the rows that must stay as they were
    // Two identical rows in a table without a key match any update on their values.
    QTest::newRow("tabela sem chave") << QStringList{"create table SemChave (A int, B varchar(10))",
                                                     "insert into SemChave values (1, 'X')",
                                                     "insert into SemChave values (1, 'X')"}
                                      << "select A, B from SemChave"
                                      << "select count(*) from SemChave where A = 1 and B = 'X'";
    // Row 4 repeats row 1's name, so selecting only Nome matches two rows.
    QTest::newRow("valores repetidos sem a chave") << QStringList{"insert into TesteConsole values (4, 'UM')"}
                                                   << "select Nome from TesteConsole where Codigo in (1, 4)"
                                                   << "select count(*) from TesteConsole where Nome = 'UM'";
}

void TstSuporteLocal::gradeRecusaMaisDeUmaLinha()
{
    QFETCH(QStringList, preparo);
    QFETCH(QString, consulta);
    QFETCH(QString, conferencia);
    QVERIFY(ExecutaSql(preparo, banco->db));
    abre();
    tela->Script()->setPlainText(consulta);
    clica("btRetornar");
    QVERIFY2(!tela->MensagensEmErro(), qPrintable(mensagens()));
    GradeSqlLivre *g = tela->Grade();
    QCOMPARE(g->Linhas(), 2);
    QVERIFY(!g->TabelaEditavel().isEmpty());
    auto *m = qobject_cast<QStandardItemModel *>(g->model());
    // The last column is the one edited: B or Nome.
    const int c = m->columnCount() - 1;
    g->setCurrentIndex(m->index(0, c));
    QVERIFY(m->setData(m->index(0, c), QStringLiteral("NOVO")));
    // Leaving the row tries the write; it is refused, so the edit stays pending and the pane gives
    // the count in red.
    g->setCurrentIndex(m->index(1, c));
    QVERIFY(g->Pendente());
    QVERIFY(tela->MensagensEmErro());
    QCOMPARE(mensagens(), QStringLiteral("2 registros atenderiam a esta alteração; nada foi gravado."));
    QCOMPARE(valor(conferencia), QStringLiteral("2"));
    // An explicit GravaPendente is refused in the same way.
    QVERIFY(!g->GravaPendente());
    QCOMPARE(valor(conferencia), QStringLiteral("2"));
    // nothing of the refused write stays open: another workstation sees a later write at once
    QVERIFY(ExecutaSql(QStringLiteral("update TesteConsole set Nome = 'DEPOIS' where Codigo = 3"), banco->db));
    const QSqlDatabase outra = banco->SegundaConexao(QStringLiteral("estacao2"));
    QCOMPARE(RetornaSql(QStringLiteral("select Nome from TesteConsole where Codigo = 3"), outra), QStringLiteral("DEPOIS"));
    QCOMPARE(RetornaSql(conferencia, outra), QStringLiteral("2"));
}

// A run of the console's statements stops at the first the engine refuses; what ran
// before it stays (no unit of its own).
void TstSuporteLocal::execucaoParaNoPrimeiroErro()
{
    ConsoleSql::Execucao e(banco->db);
    // The second statement fails, so the third never runs.
    QVERIFY(!e.Executa({QStringLiteral("update TesteConsole set Nome = 'A' where Codigo = 1"),
                        QStringLiteral("select * from TabelaQueNaoExiste"),
                        QStringLiteral("update TesteConsole set Nome = 'B' where Codigo = 2")}));
    QVERIFY(!e.Erro().isEmpty());
    // A later call on the same object also returns false, and its update to row 3 does not take
    // effect.
    QVERIFY(!e.Executa({QStringLiteral("update TesteConsole set Nome = 'C' where Codigo = 3")}));
    // finish releases the open query before the checks read through the same connection.
    e.Consulta().finish();
    // The first row by Codigo is row 1, whose update before the failure stayed.
    QCOMPARE(valor(QStringLiteral("select Nome from TesteConsole order by Codigo")), QStringLiteral("A"));
    QCOMPARE(valor(QStringLiteral("select Nome from TesteConsole where Codigo = 2")), QStringLiteral("DOIS"));
    QCOMPARE(valor(QStringLiteral("select Nome from TesteConsole where Codigo = 3")), QStringLiteral("TRES"));
    // A fresh Execucao on the same connection works normally.
    ConsoleSql::Execucao outra(banco->db);
    QVERIFY(outra.Executa({QStringLiteral("select Nome from TesteConsole where Codigo = 2")}));
    QVERIFY(outra.Consulta().next());
    QCOMPARE(outra.Consulta().value(0).toString(), QStringLiteral("DOIS"));
}

void TstSuporteLocal::limpar()
{
    abre();
    QCOMPARE(tela->Total(), 0);
    MensageiroRoteiro msg;
    // On an empty log, Limpar asks nothing.
    clica("btLimpar");   // an empty log: no question (an unscripted one fails the test)
    QVERIFY(msg.Textos().isEmpty());
    QCOMPARE(tela->Total(), 0);
    for (int i = 0; i < 2; ++i)
        QVERIFY(RegistraErro(banco->db, 10, QStringLiteral("2026-03-04 10:20:3%1").arg(i), QStringLiteral("x"),
                             QStringLiteral("y"), QString()));
    // Atualizar reloads the log, which the screen read while it was empty.
    clica("btAtualizar");
    QCOMPARE(tela->Total(), 2);
    msg.Responde(false);
    clica("btLimpar");
    QCOMPARE(msg.Textos(), QStringList{"Deseja realmente limpar todo o histórico ?"});
    QCOMPARE(linhasLog(), 2);
    // Only after a yes is the whole log cleared.
    msg.Responde(true);
    clica("btLimpar");
    QCOMPARE(linhasLog(), 0);
    QCOMPARE(tela->Total(), 0);
}

void TstSuporteLocal::excluir()
{
    for (int i = 0; i < 2; ++i)
        QVERIFY(RegistraErro(banco->db, -1, QStringLiteral("2026-03-04 10:20:3%1").arg(i), QStringLiteral("s%1").arg(i),
                             QStringLiteral("m"), QString()));
    abre();
    QCOMPARE(tela->Total(), 2);
    // newest first
    QCOMPARE(tela->findChild<QPlainTextEdit *>(QStringLiteral("edtScriptExecutado"))->toPlainText(), QStringLiteral("s1"));
    QVERIFY(tela->findChild<QLineEdit *>(QStringLiteral("edtUsuario"))->text().isEmpty());
    MensageiroRoteiro msg;
    msg.Responde(false);
    // Excluir removes the current row, the newest, leaving s0; the first answer no keeps both
    // rows.
    clica("btExcluir");
    QCOMPARE(linhasLog(), 2);
    msg.Responde(true);
    clica("btExcluir");
    QCOMPARE(linhasLog(), 1);
    QCOMPARE(tela->Total(), 1);
    QCOMPARE(valor(QStringLiteral("select LESScript from LogErroSistema")), QStringLiteral("s0"));
}

void TstSuporteLocal::conexaoSemSenha()
{
    const QString senha = QStringLiteral("segredo-da-clinica-123");
    // The password is set both on the connection and in its connect options, where it is joined
    // with ";" when options already exist.
    banco->db.setPassword(senha);
    banco->db.setConnectOptions(banco->db.connectOptions().isEmpty()
                                    ? QStringLiteral("password=") + senha
                                    : banco->db.connectOptions() + QStringLiteral(";password=") + senha);
    abre();
    tela->Script()->setPlainText(QStringLiteral("select Codigo from TesteConsole"));
    clica("btRetornar");
    QVERIFY2(!tela->MensagensEmErro(), qPrintable(mensagens()));
    // The connection text names the driver and masks the password, and the real value never
    // appears, neither on the screen nor from TextoConexao.
    QVERIFY(mensagens().contains(QStringLiteral("ConnectionString: Driver=")));
    QVERIFY(mensagens().contains(QStringLiteral("Password=********")));
    QVERIFY(!mensagens().contains(senha));
    QVERIFY(!ConsoleSql::TextoConexao(banco->db).contains(senha));
}

void TstSuporteLocal::ferramentas_data()
{
    // Each button on the tools page fills the console with a script; "retorna" marks scripts whose
    // output is a listing.
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("retorna");   // ends in a listing "&Retornar" shows
    QTest::newRow("memória") << "btUsoMemoria" << true;
    QTest::newRow("índices") << "btIndices" << false;
    QTest::newRow("compactar") << "btCompactar" << false;
    QTest::newRow("versão") << "btAlterarVersao" << true;
}

void TstSuporteLocal::ferramentas()
{
    QFETCH(QString, botao);
    QFETCH(bool, retorna);
    // The extra index makes the index script name it.
    QVERIFY(ExecutaSql(QStringLiteral("create index IX_TesteConsole_Nome on TesteConsole (Nome)"), banco->db));
    abre();
    // Page 2 is the tools page.
    tela->Paginas()->setCurrentIndex(2);
    // clica takes a C string.
    clica(botao.toLatin1().constData());
    QCOMPARE(tela->Paginas()->currentWidget()->objectName(), QStringLiteral("tsScript"));
    QVERIFY(!tela->Script()->toPlainText().trimmed().isEmpty());
    if (botao == QLatin1String("btIndices"))
        QVERIFY(tela->Script()->toPlainText().contains(QStringLiteral("IX_TesteConsole_Nome"), Qt::CaseInsensitive));
    MensageiroRoteiro msg;
    if (retorna) {
        clica("btRetornar");
        QVERIFY2(!tela->MensagensEmErro(), qPrintable(mensagens()));
        QVERIFY(tela->Grade()->Linhas() >= 1);
    }
    // Scripts the yes to Executar's confirmation; the run must log nothing and leave TesteConsole
    // with its 3 rows.
    msg.Responde(true);
    clica("btExecutar");
    QVERIFY2(!tela->MensagensEmErro(), qPrintable(mensagens()));
    QCOMPARE(linhasLog(), 0);
    QCOMPARE(valor(QStringLiteral("select count(*) from TesteConsole")), QStringLiteral("3"));
}

void TstSuporteLocal::testeDesempenho()
{
    abre();
    tela->Paginas()->setCurrentIndex(2);
    MensageiroRoteiro msg;
    // A no leaves only the question itself in the recorded messages.
    msg.Responde(false);
    clica("btDesempenho");
    QCOMPARE(msg.mensagens.size(), 1);
    // Limpa empties the recorded messages, so the second count covers only the yes run: the
    // question and the result.
    msg.Limpa();
    msg.Responde(true);
    clica("btDesempenho");
    QCOMPARE(msg.mensagens.size(), 2);
    QVERIFY(msg.mensagens.at(1).texto.startsWith(QStringLiteral("Foram executadas 500 consultas no banco de dados.")));
    // The test keeps the tools page current.
    QCOMPARE(tela->Paginas()->currentWidget()->objectName(), QStringLiteral("tsFerramentas"));
    QCOMPARE(linhasLog(), 0);
}

void TstSuporteLocal::divideComandos()
{
    // Splits on semicolons outside quotes and comments and drops the empty command after the last
    // ";". The comment stays at the head of the command that follows it.
    QCOMPARE(ConsoleSql::DivideComandos(QStringLiteral("select ';' as a; -- fim; nada\nupdate t set x = 1;\n;")),
             (QStringList{"select ';' as a", "-- fim; nada\nupdate t set x = 1"}));
    // Input that is only a comment gives no commands.
    QCOMPARE(ConsoleSql::DivideComandos(QStringLiteral("  -- só comentário\n")), QStringList());
    // 3723000 ms is 3723 s, which is 1 h 2 min 3 s, giving "01:02:03".
    QCOMPARE(ConsoleSql::TempoDecorrido(3723000), QStringLiteral("01:02:03"));
    // Gives the one table after "from"; a comma list, a join or a group by gives an empty result.
    QCOMPARE(ConsoleSql::TabelaUnica(QStringLiteral("select a, b from Clientes where a = 1 order by b")),
             QStringLiteral("Clientes"));
    QVERIFY(ConsoleSql::TabelaUnica(QStringLiteral("select a from A, B")).isEmpty());
    QVERIFY(ConsoleSql::TabelaUnica(QStringLiteral("select a from A join B on B.x = A.x")).isEmpty());
    QVERIFY(ConsoleSql::TabelaUnica(QStringLiteral("select a, count(*) from A group by a")).isEmpty());
}

// Builds the application and runs each private slot, calling init before and cleanup after each
// one, and running the "_data" slots to feed their tests.
QTEST_MAIN(TstSuporteLocal)
#include "tst_suporte_local.moc"
