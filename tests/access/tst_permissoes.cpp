/*
 * Checks PermissoesTela and the screen-table helpers against a database built for each test with
 * two roles, two screens and rights rows, and with a session for user 5 in role 2. Each test calls
 * PermissoesTela with a screen text and a right letter. It then reads the scripted messages, the
 * menu hook and the rows in CargosAuditoria, CargosTelas and CargosAut to see what was refused,
 * registered, audited or purged. The last test opens two connections on separate threads that
 * register the same new screen at the same time.
 */
#include "BancoTeste.h"
#include "Dialeto.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Permissoes.h"
#include "Sessao.h"
#include "SessaoTeste.h"
#include "Sistema.h"
#include "UsuariosTeste.h"
#include <QSqlQuery>
#include <QTest>
#include <thread>

// Screen rights on both engines: letters, refusals, registration of new screens and
// roles, the access audit and its daily purge, the newer-database block.
class TstPermissoes : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<SessaoTeste> sessao;
    QSqlDatabase db() { return banco->db; }
    QString valor(const QString &sql) { return RetornaSql(sql, db()); }
    // Builds the expected refusal text for a screen and the verb of the refused right.
    static QString recusa(const QString &tela, const QString &verbo)
    {
        return QStringLiteral("Tela: \"%1\".\r\nUsuário sem autorização para %2 !\r\n"
                              "Se necessitar acessar, entre em contato com o administrador do sistema.").arg(tela, verbo);
    }

private slots:
    void init();
    void cleanup();
    void letras_data();
    void letras();
    void registro_data();
    void registro();
    void auditoriaEExpurgoDiario();
    void bancoDeVersaoMaisNova();
    void renomeiaEDuplicadas();
    void registroSimultaneo();
};

void TstPermissoes::init()
{
    // The previous database is released before the new one is built.
    banco.reset();
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    QVERIFY(CriaTabelasAcesso(db()));
    QVERIFY(InsereCargo(1, QStringLiteral("ADMINISTRADOR"), db()));
    QVERIFY(InsereCargo(2, QStringLiteral("RECEPÇÃO"), db()));
    QVERIFY(InsereTela(1, QStringLiteral("Cadastro: Pacientes"), db()));
    QVERIFY(InsereTela(2, QStringLiteral("Agenda: Médica"), db()));
    // Role 1 holds all four rights on both screens.
    QVERIFY(InsereDireitos(1, 1, QStringLiteral("SSSS"), db()));
    QVERIFY(InsereDireitos(1, 2, QStringLiteral("SSSS"), db()));
    // reception: may open and change (no value = granted) patients, nothing else; no row for the agenda
    QVERIFY(InsereDireitos(2, 1, QStringLiteral("SN-N"), db()));
    sessao = std::make_unique<SessaoTeste>();
    // User 5 in role 2; letras expects its audit rows under exactly these two codes.
    sessao->Entra(5, 2);
}

void TstPermissoes::cleanup()
{
    sessao.reset();
    banco.reset();
}

void TstPermissoes::letras_data()
{
    QTest::addColumn<QString>("letra");
    QTest::addColumn<bool>("concedida");
    QTest::addColumn<QString>("verbo");
    // The rights string "SN-N" is read as open, include, change, delete in that order.
    QTest::newRow("abrir") << "V" << true << "";
    QTest::newRow("incluir") << "I" << false << "INCLUIR";
    QTest::newRow("alterar sem valor") << "A" << true << "";
    QTest::newRow("excluir") << "E" << false << "EXCLUIR";
    // An unknown letter is refused, and the message uses the letter itself as the verb.
    QTest::newRow("letra desconhecida") << "X" << false << "X";
}

void TstPermissoes::letras()
{
    QFETCH(QString, letra);
    QFETCH(bool, concedida);
    QFETCH(QString, verbo);
    MensageiroRoteiro msg;
    int recolhidas = 0;
    // The lambda captures a local by reference, so the hook is cleared right after the call.
    Sistema::RecolheMenu = [&] { ++recolhidas; };
    QCOMPARE(PermissoesTela(QStringLiteral("Cadastro: Pacientes"), letra, true, -1, true, db()), concedida);
    Sistema::RecolheMenu = nullptr;
    QCOMPARE(msg.Textos(), concedida ? QStringList() : QStringList{recusa(QStringLiteral("Cadastro: Pacientes"), verbo)});
    // The menu hook runs once for a granted check and not at all for a refusal.
    QCOMPARE(recolhidas, concedida ? 1 : 0);
    // A granted check with the session's role (-1 here) leaves one audit row for user 5, role 2,
    // screen 1; a refusal leaves none.
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAuditoria where UsuCodigo = 5 and CargoCodigo = 2 and CodTela = 1")),
             QString::number(concedida ? 1 : 0));
    // without messages the answer is the same and nothing is shown
    msg.Limpa();
    // Role 2 given explicitly answers the same as the session's role.
    QCOMPARE(PermissoesTela(QStringLiteral("Cadastro: Pacientes"), letra, false, 2, false, db()), concedida);
    QVERIFY(msg.mensagens.isEmpty());
}

void TstPermissoes::registro_data()
{
    QTest::addColumn<QString>("tela");
    QTest::addColumn<int>("cargo");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<bool>("depoisCargo1");
    QTest::addColumn<bool>("depoisCargo2");
    const QString cadastrada = QStringLiteral("Tela: \"Apoio: Tela nova\" cadastrada !!\r\n"
                                              "Administrador deve configurar suas autorizações, entre em contato com ele.");
    const QString autorizacoes = QStringLiteral("Suas autorizações foram cadastradas !!\r\nAdministrador deve configura-las.");
    // An unseen screen is registered; afterwards role 1 can open it and role 2 cannot.
    QTest::newRow("tela nunca vista") << "Apoio: Tela nova" << 2 << cadastrada << true << false;
    // The screen exists, but role 2 has no row for it, so role rows are created.
    QTest::newRow("papel com linhas de outras telas") << "Agenda: Médica" << 2 << autorizacoes << true << false;
    // Role 3 is inserted by registro and has no rows; afterwards roles 1 and 2 both open Pacientes
    // as init set them.
    QTest::newRow("papel novo sem linhas") << "Cadastro: Pacientes" << 3 << autorizacoes << true << true;
    // NovoUsuario is a special screen text, so its registration is not checked by name below.
    QTest::newRow("novo usuario") << NovoUsuario << 3 << autorizacoes << false << false;
}

void TstPermissoes::registro()
{
    QFETCH(QString, tela);
    QFETCH(int, cargo);
    QFETCH(QString, aviso);
    QFETCH(bool, depoisCargo1);
    QFETCH(bool, depoisCargo2);
    // Role 3 exists in every row, so the cross-join count below includes it.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Cargos (CargoCodigo, CargoDescricao) values (3, 'NOVO')"), db()));
    MensageiroRoteiro msg;
    // The first check of an unregistered screen or role is always refused with the notice.
    QVERIFY(!PermissoesTela(tela, QStringLiteral("V"), true, cargo, true, db()));
    QCOMPARE(msg.Textos(), QStringList{aviso});
    // registered once, and answered by the rights from then on
    msg.Limpa();
    if (tela != QLatin1String(NovoUsuario)) {
        QCOMPARE(valor(QStringLiteral("select count(*) from CargosTelas where Descricao = %1").arg(TextoSQL(tela))),
                 QStringLiteral("1"));
        QCOMPARE(PermissoesTela(tela, QStringLiteral("V"), false, 1, false, db()), depoisCargo1);
        QCOMPARE(PermissoesTela(tela, QStringLiteral("V"), false, 2, false, db()), depoisCargo2);
        QVERIFY(msg.mensagens.isEmpty());
    }
    // every role holds one row for every screen, the lowest role every right
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAut")),
             valor(QStringLiteral("select count(*) from Cargos, CargosTelas")));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAut where CargoCodigo = 1 and Abrir = 'S' and Excluir = 'S'")),
             valor(QStringLiteral("select count(*) from CargosTelas")));
    // The new role 3 gets no open right on any screen.
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAut where CargoCodigo = 3 and Abrir = 'S'")), QStringLiteral("0"));
}

void TstPermissoes::auditoriaEExpurgoDiario()
{
    MensageiroRoteiro msg;
    // Dialeto builds the date arithmetic for the engine in use.
    const Dialeto &d = Dialeto::Para(db());
    const QString seteMeses = d.SomaData(Dialeto::Unidade::Mes, d.Agora(), QStringLiteral("-7"));
    // Only this insert writes rows for user 9, so the count below sees just these old entries.
    const QString antigo = QStringLiteral("insert into CargosAuditoria (CAData, LojaCodigo, CargoCodigo, UsuCodigo, CodTela, CAOperacao) "
                                          "values (%1, -1, 2, 9, 1, 'V')").arg(seteMeses);
    const QString contaAntigos = QStringLiteral("select count(*) from CargosAuditoria where UsuCodigo = 9");
    // purged today already: the old entry stays
    QVERIFY(ExecutaSql(antigo, db()));
    QVERIFY(PermissoesTela(QStringLiteral("Cadastro: Pacientes"), QStringLiteral("V"), true, -1, true, db()));
    QCOMPARE(valor(contaAntigos), QStringLiteral("1"));
    // last purge yesterday: the first check of the day purges, the next does not
    QVERIFY(ExecutaSql(QStringLiteral("update Parametros set UltimaAtualizacaoAuditoria = %1")
                           .arg(d.SomaData(Dialeto::Unidade::Dia, d.Agora(), QStringLiteral("-1"))), db()));
    QVERIFY(PermissoesTela(QStringLiteral("Cadastro: Pacientes"), QStringLiteral("V"), true, -1, true, db()));
    QCOMPARE(valor(contaAntigos), QStringLiteral("0"));
    // The same old row inserted again survives, since the day's purge has already run.
    QVERIFY(ExecutaSql(antigo, db()));
    QVERIFY(PermissoesTela(QStringLiteral("Cadastro: Pacientes"), QStringLiteral("V"), true, -1, true, db()));
    QCOMPARE(valor(contaAntigos), QStringLiteral("1"));
    // recent accesses stay; the support user (code 0) is never audited
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAuditoria where UsuCodigo = 5")), QStringLiteral("3"));
    Sessao::SessaoCodUsuario = 0;
    QVERIFY(PermissoesTela(QStringLiteral("Cadastro: Pacientes"), QStringLiteral("V"), true, -1, true, db()));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAuditoria where UsuCodigo = 0")), QStringLiteral("0"));
    QVERIFY(msg.mensagens.isEmpty());
}

void TstPermissoes::bancoDeVersaoMaisNova()
{
    // Stores a version value this program treats as newer than itself.
    QVERIFY(ExecutaSql(QStringLiteral("update Parametros set UltimaVersao = '2001010101'"), db()));
    MensageiroRoteiro msg;
    msg.Responde(false);   // the blocked version's question
    // Cleared first so the check below proves the call set it; it is static, so it is cleared
    // again at the end.
    Sistema::FalhaAbertura = false;
    QVERIFY(!PermissoesTela(QStringLiteral("Cadastro: Pacientes"), QStringLiteral("V"), true, -1, true, db()));
    QVERIFY(Sistema::FalhaAbertura);
    QCOMPARE(msg.Quantos(Mensageiro::Tipo::Confirma), 1);
    // A blocked check writes no audit row.
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAuditoria")), QStringLiteral("0"));
    Sistema::FalhaAbertura = false;
}

void TstPermissoes::renomeiaEDuplicadas()
{
    MensageiroRoteiro msg;
    // Screen 7 differs from screen 1 only in case and has rights; screen 8 is the one renamed
    // below.
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into CargosTelas (CodTela, Descricao) values (7, 'Cadastro: pacientes')"),
                                   QStringLiteral("insert into CargosAut values (1, 7, 'S', 'S', 'S', 'S')"),
                                   QStringLiteral("insert into CargosTelas (CodTela, Descricao) values (8, 'Agenda: Velha')")}, db()));
    // duplicates (case aside): the highest code goes, with its rights
    QVERIFY(ExcluiTelasDuplicadas(QString(), db()));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosTelas where CodTela = 7")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAut where CodTela = 7")), QStringLiteral("0"));
    // Screens 1, 2 and 8 remain.
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosTelas")), QStringLiteral("3"));
    // renaming onto an existing text leaves one of them
    QVERIFY(RenomeiaTela(QStringLiteral("Agenda: Velha"), QStringLiteral("Agenda: Médica"), db()));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosTelas where Descricao = 'Agenda: Médica'")), QStringLiteral("1"));
    // The surviving row keeps code 2, the screen that already had the text.
    QCOMPARE(valor(QStringLiteral("select CodTela from CargosTelas where Descricao = 'Agenda: Médica'")), QStringLiteral("2"));
    // A blank old name still returns true.
    QVERIFY(RenomeiaTela(QStringLiteral(" "), QStringLiteral("x"), db()));
    QVERIFY(msg.mensagens.isEmpty());
}

void TstPermissoes::registroSimultaneo()
{
    // Copied into the lambda because each thread must create and open its own connection; a Qt
    // database connection is used only from the thread that created it.
    const ConfigConexao cfg = banco->Config();
    auto estacao = [cfg](const QString &nome, bool *resultado) {
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(cfg.motor == Motor::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), nome);
            if (cfg.motor == Motor::SQLite) {
                c.setDatabaseName(cfg.banco);
                // Lets an SQLite writer wait up to ten seconds for the other thread's lock instead
                // of failing at once.
                c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            } else {
                c.setHostName(cfg.servidorPrimario);
                // Commas are removed from the port text before conversion, e.g. "5,432" becomes
                // 5432.
                c.setPort(QString(cfg.portaPrimaria).remove(QLatin1Char(',')).toInt());
                c.setDatabaseName(cfg.banco);
                c.setUserName(cfg.usuario);
            }
            *resultado = c.open() && Dialeto::Para(c).PreparaConexao(c);
            if (*resultado)
                PermissoesTela(QStringLiteral("Apoio: Tela concorrida"), QStringLiteral("V"), false, 2, false, c);
            c.close();
        }
        QSqlDatabase::removeDatabase(nome);
    };
    bool ok1 = false, ok2 = false;
    std::thread a(estacao, QStringLiteral("estacao1"), &ok1);
    std::thread b(estacao, QStringLiteral("estacao2"), &ok2);
    a.join();
    b.join();
    QVERIFY(ok1 && ok2);
    // Two concurrent registrations of the same text leave one screen row.
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosTelas where Descricao = 'Apoio: Tela concorrida'")), QStringLiteral("1"));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAut")), valor(QStringLiteral("select count(*) from Cargos, CargosTelas")));
}

// No widgets are used here, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TstPermissoes)
#include "tst_permissoes.moc"
