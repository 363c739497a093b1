/*
 * Tests how the database connection settings are written, read and used to connect. The settings
 * live in a file of eleven scrambled lines, laid out as linhasPg gives them, inside a temporary
 * folder that is set as the system folder. grava writes such files by hand, and
 * LeArquivoConfiguracao, LeConfiguracao and GravaArquivoConfiguracao read or write them.
 * PlanoTentativas lays out six attempts, and ConectaBanco runs them on a Conector: a scripted
 * ConectorGravador in most tests, and a real ConectorQt against a closed local port in one.
 * MotivoDaFalha classifies the failure texts, ExplicaFalha and MensagemFalhaConexao turn them into
 * advice, and PortaValida checks ports.
 */
#include "ConectaBanco.h"
#include "ConfigConexao.h"
#include "Configuracoes.h"
#include "DiagnosticoConexao.h"
#include "Embaralha.h"
#include "MensageiroRoteiro.h"
#include "Sistema.h"
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The connection file and the six connection attempts.
class TstConexao : public QObject
{
    Q_OBJECT
private:
    // One temporary folder for the whole test object. init removes the file before each row, so no
    // row sees a file left by another.
    QTemporaryDir pasta;
    // Path of the settings file inside that folder, under the name the tested code uses.
    QString arquivo() const { return pasta.filePath(QLatin1String(ArquivoConfig)); }
    // Writes each line scrambled by Embaralha unless told not to, as Latin-1 with CRLF endings, so
    // files can be built with any field broken.
    void grava(const QStringList &linhas, bool embaralha = true);

private slots:
    void init();
    void regrasDoArquivo_data();
    void regrasDoArquivo();
    void mensagensDeLeitura_data();
    void mensagensDeLeitura();
    void ferramentaGravaSoParaODono();
    void planoDasTentativas_data();
    void planoDasTentativas();
    void sequenciaDeTentativas();
    void loginRecusadoNaoSeRepete();
    void servidorQueNaoResponde();
    void motivosDaFalha_data();
    void motivosDaFalha();
    void portas_data();
    void portas();
};

void TstConexao::init()
{
    // LeConfiguracao takes no path, so this folder is how it finds the file.
    Sistema::DefinePastaSistema(pasta.path());
    QFile::remove(arquivo());
}

void TstConexao::grava(const QStringList &linhas, bool embaralha)
{
    QFile f(arquivo());
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QString &l : linhas)
        f.write((embaralha ? Embaralha(l, true) : l).toLatin1() + "\r\n");
}

namespace {
// marker, product, (unused), provider, server, port, alt server, alt port, database, user, password
QStringList linhasPg(const QString &servidor = QStringLiteral("srv1"), const QString &porta = QStringLiteral("5432"),
                     const QString &alt = QStringLiteral("srv2"), const QString &portaAlt = QStringLiteral("6543"),
                     const QString &senha = QStringLiteral("s3gr3d0"))
{
    // The eleven lines in the order given by the comment above. The defaults give a valid
    // PostgreSQL file with both servers.
    return {QStringLiteral("20170104"), QStringLiteral("55"), QString(), QStringLiteral("PostgreSQL"), servidor, porta,
            alt, portaAlt, QStringLiteral("clinica"), QStringLiteral("quorvix"), senha};
}
} // namespace

void TstConexao::regrasDoArquivo_data()
{
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("porta");

    // Columns: the lines to write, the expected LeituraConfig as an int, and the primary server
    // and port found afterwards. A port written as 5432 is read back with a leading comma.
    QTest::newRow("valido") << linhasPg() << int(LeituraConfig::Ok) << "srv1" << ",5432";
    QStringList l = linhasPg();
    l[0] = QStringLiteral("020170104");
    // The marker is compared as a number. A leading zero still matches, another number makes the
    // file Invalida, and text that is not a number makes it Ilegivel.
    QTest::newRow("marcador com zeros") << l << int(LeituraConfig::Ok) << "srv1" << ",5432";
    l = linhasPg();
    l[0] = QStringLiteral("20170105");
    QTest::newRow("outro marcador") << l << int(LeituraConfig::Invalida) << "srv1" << ",5432";
    l = linhasPg();
    l[0] = QStringLiteral("abc");
    QTest::newRow("marcador ilegivel") << l << int(LeituraConfig::Ilegivel) << "" << "";
    l = linhasPg();
    l[1] = QStringLiteral("56");
    QTest::newRow("outro produto") << l << int(LeituraConfig::Invalida) << "srv1" << ",5432";
    // A password of blanks counts as missing.
    QTest::newRow("senha vazia") << linhasPg("srv1", "5432", "srv2", "6543", "  ") << int(LeituraConfig::Invalida) << "srv1" << ",5432";
    // With no primary server, the alternate server and its port are moved into the primary fields.
    QTest::newRow("primario vazio usa o alternativo") << linhasPg("", "", "srv2", "6543") << int(LeituraConfig::Ok) << "srv2" << ",6543";
    // An empty port stays empty rather than getting the comma.
    QTest::newRow("sem porta") << linhasPg("srv1", "") << int(LeituraConfig::Ok) << "srv1" << "";
    QTest::newRow("nenhum servidor") << linhasPg("", "", "", "") << int(LeituraConfig::Invalida) << "" << "";
    l = linhasPg();
    l[3] = QStringLiteral("SQLOLEDB.1");
    // An unsupported provider has its own result. The provider name is matched without regard to
    // case.
    QTest::newRow("provedor sql server") << l << int(LeituraConfig::ProvedorNaoSuportado) << "srv1" << ",5432";
    l = linhasPg();
    l[3] = QStringLiteral("postgresql");
    QTest::newRow("provedor em minusculas") << l << int(LeituraConfig::Ok) << "srv1" << ",5432";
    l = linhasPg();
    l[8] = QString();
    QTest::newRow("sem banco") << l << int(LeituraConfig::Invalida) << "srv1" << ",5432";
    // SQLite needs only the database file name, with no server or password.
    QTest::newRow("sqlite sem servidor nem senha")
        << QStringList{"20170104", "55", "", "SQLite", "", "", "", "", "Quorvix.db", "", ""} << int(LeituraConfig::Ok) << "" << "";
    // A file cut to nine lines is Invalida, yet the fields already read, such as the primary
    // server, are still filled.
    QTest::newRow("arquivo curto") << linhasPg().mid(0, 9) << int(LeituraConfig::Invalida) << "srv1" << ",5432";
}

void TstConexao::regrasDoArquivo()
{
    QFETCH(QStringList, linhas);
    QFETCH(int, resultado);
    QFETCH(QString, servidor);
    QFETCH(QString, porta);
    grava(linhas);
    ConfigConexao cfg;
    QCOMPARE(int(LeArquivoConfiguracao(arquivo(), cfg)), resultado);
    // After Ilegivel the fields are not checked. For every other result, Invalida included, they
    // hold what was read.
    if (resultado != int(LeituraConfig::Ilegivel)) {
        QCOMPARE(cfg.servidorPrimario, servidor);
        QCOMPARE(cfg.portaPrimaria, porta);
    }
}

void TstConexao::mensagensDeLeitura_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("inicio");
    // Case 0 leaves no file, case 1 writes two meaningless lines, and case 2 writes a valid file
    // with an unsupported provider. Each expected text is the start of the one message.
    QTest::newRow("ausente") << 0 << "O arquivo ConfigQvx.cfg não foi encontrado na pasta ";
    QTest::newRow("ilegivel") << 1 << "Não foi possível ler o arquivo ConfigQvx.cfg na pasta ";
    QTest::newRow("provedor") << 2 << "O provedor de banco de dados \"MSSQL\" do arquivo ConfigQvx.cfg não é suportado.";
}

void TstConexao::mensagensDeLeitura()
{
    QFETCH(int, caso);
    QFETCH(QString, inicio);
    if (caso == 1)
        grava({QStringLiteral("x"), QStringLiteral("y")});
    if (caso == 2) {
        QStringList l = linhasPg();
        l[3] = QStringLiteral("MSSQL");
        grava(l);
    }
    // Keeps the bytes as they were before the read, so the end of the row can check that reading
    // left the file unchanged. With no file this stays empty and that check is skipped.
    const QByteArray antes = QFile::exists(arquivo()) ? [&] { QFile f(arquivo()); f.open(QIODevice::ReadOnly); return f.readAll(); }() : QByteArray();
    MensageiroRoteiro msg;
    ConfigConexao cfg;
    // LeConfiguracao reports its own failure: it returns false and shows exactly one message
    // titled Erro.
    QVERIFY(!LeConfiguracao(cfg));
    QCOMPARE(msg.mensagens.size(), 1);
    QCOMPARE(msg.mensagens[0].titulo, QStringLiteral("Erro"));
    QVERIFY2(msg.mensagens[0].texto.startsWith(inicio), qPrintable(msg.mensagens[0].texto));
    if (caso == 2)
        QVERIFY(msg.mensagens[0].texto.endsWith(QStringLiteral("Provedores suportados: SQLite, PostgreSQL.")));
    // the file is never changed
    if (!antes.isEmpty()) {
        QFile f(arquivo());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }
}

void TstConexao::ferramentaGravaSoParaODono()
{
    ConfigConexao cfg;
    cfg.provedor = QStringLiteral("PostgreSQL");
    cfg.servidorPrimario = QStringLiteral("srv1");
    cfg.portaPrimaria = QStringLiteral("5432");
    cfg.banco = QStringLiteral("clinica");
    cfg.usuario = QStringLiteral("quorvix");
    // Without a password the write is refused with a text naming it, and no file is created.
    QVERIFY(GravaArquivoConfiguracao(arquivo(), cfg).contains(QStringLiteral("password")));
    QVERIFY(!QFile::exists(arquivo()));
    // A password with a quote, a semicolon and a non-ASCII letter must come back unchanged.
    cfg.senha = QStringLiteral("pa'ss;wörd");
    QCOMPARE(GravaArquivoConfiguracao(arquivo(), cfg), QString());
    // The written file must give no read or write right to the group or to others.
    QCOMPARE(QFile::permissions(arquivo()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                              | QFileDevice::WriteOther), QFileDevice::Permissions());
    QFile f(arquivo());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The password must not appear as plain text in the file.
    QVERIFY(!f.readAll().contains("pa'ss"));
    ConfigConexao lido;
    QCOMPARE(int(LeArquivoConfiguracao(arquivo(), lido)), int(LeituraConfig::Ok));
    QCOMPARE(lido.senha, cfg.senha);
    // Reading back adds the comma to the port and sets motor from the provider name.
    QCOMPARE(lido.portaPrimaria, QStringLiteral(",5432"));
    QCOMPARE(lido.motor, Motor::PostgreSQL);
    cfg.provedor = QStringLiteral("SQLOLEDB.1");
    // An unsupported provider is refused on writing too.
    QVERIFY(!GravaArquivoConfiguracao(arquivo(), cfg).isEmpty());
}

void TstConexao::planoDasTentativas_data()
{
    // Columns: the alternate server and port, and where attempts 4 to 6 must go.
    QTest::addColumn<QString>("alternativo");
    QTest::addColumn<QString>("portaAlternativa");
    QTest::addColumn<QString>("servidorFinal");
    QTest::addColumn<QString>("portaFinal");
    QTest::newRow("alternativo com porta") << "srv2" << ",6543" << "srv2" << ",6543";
    // The alternate is used only when it has both a server and a port. Otherwise all six attempts
    // stay on the primary.
    QTest::newRow("alternativo sem porta fica no primario") << "srv2" << "" << "srv1" << ",5432";
    QTest::newRow("sem alternativo") << "" << "" << "srv1" << ",5432";
}

void TstConexao::planoDasTentativas()
{
    QFETCH(QString, alternativo);
    QFETCH(QString, portaAlternativa);
    QFETCH(QString, servidorFinal);
    QFETCH(QString, portaFinal);
    ConfigConexao cfg;
    cfg.servidorPrimario = QStringLiteral("srv1");
    cfg.portaPrimaria = QStringLiteral(",5432");
    cfg.servidorAlternativo = alternativo;
    cfg.portaAlternativa = portaAlternativa;
    const auto plano = PlanoTentativas(cfg);
    QCOMPARE(plano.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(plano[i].numero, i + 1);
        // The probe wait is 3 for attempts 1 to 3 and 5 for attempts 4 to 6. ConectorGravador logs
        // these waits as seconds.
        QCOMPARE(plano[i].esperaProva, i < 3 ? 3 : 5);
        QCOMPARE(plano[i].servidor, i < 3 ? QStringLiteral("srv1") : servidorFinal);
        QCOMPARE(plano[i].porta, i < 3 ? QStringLiteral(",5432") : portaFinal);
        // Each attempt's text has three spaces before the arrow and the fixed total of 6.
        QCOMPARE(plano[i].Texto(), QStringLiteral("   => Tentativa %1/6").arg(i + 1));
    }
}

namespace {
// Records every connection asked for and answers from a script.
class ConectorGravador : public Conector
{
public:
    // Each Conecta call is logged as server and port joined, then the wait. For example, srv1,
    // ",5432" and 3 give "srv1,5432/3s".
    QStringList pedidos;
    QList<bool> respostas;   // one per Conecta call; missing answers fail
    QStringList erros;       // the engine's text of each failure, in turn
    QString erro;
    bool aberto = false;
    bool Conectado() const override { return aberto; }
    void Desconecta() override { aberto = false; }
    bool Conecta(const QString &servidor, const QString &porta, int espera) override
    {
        pedidos << QStringLiteral("%1%2/%3s").arg(servidor, porta).arg(espera);
        // Once respostas runs out every call fails, so an empty list stands for a server that
        // never connects.
        aberto = !respostas.isEmpty() && respostas.takeFirst();
        // A failure takes the next scripted error text, or none when erros is empty. A success
        // clears it.
        erro = aberto || erros.isEmpty() ? QString() : erros.takeFirst();
        return aberto;
    }
    QString UltimoErro() const override { return erro; }
};
} // namespace

void TstConexao::sequenciaDeTentativas()
{
    ConfigConexao cfg;
    cfg.servidorPrimario = QStringLiteral("srv1");
    cfg.portaPrimaria = QStringLiteral(",5432");
    cfg.servidorAlternativo = QStringLiteral("srv2");
    cfg.portaAlternativa = QStringLiteral(",6543");
    cfg.motor = Motor::PostgreSQL;
    QStringList textos;
    QList<int> pausas;
    // The first callback receives each progress text and the second each pause in milliseconds.
    EventosConexao ev{[&](const QString &t) { textos << t; }, [&](int ms) { pausas << ms; }};

    // Reached at once: probe then final connection, one text.
    ConectorGravador c1;
    // The first true answers the 3-second probe, and the second answers the 10-second connection
    // that follows it.
    c1.respostas = {true, true};
    QVERIFY(ConectaBanco(cfg, c1, ev));
    QCOMPARE(c1.pedidos, QStringList({"srv1,5432/3s", "srv1,5432/10s"}));
    QCOMPARE(textos, QStringList{QStringLiteral("Conectando ao servidor do sistema...\r\nsrv1,5432   => Tentativa 1/6")});
    // This path asks for one pause of 300.
    QCOMPARE(pausas, QList<int>{300});
    // Already connected: nothing happens.
    QVERIFY(ConectaBanco(cfg, c1, ev));
    QCOMPARE(c1.pedidos.size(), 2);

    // A server slower than 3 s fails the first three probes and answers the fourth.
    textos.clear();
    ConectorGravador c2;
    // Attempt 4 goes to the alternate with the 5-second wait. Its success is followed by the
    // 10-second connection, and one text is shown per attempt, four in all.
    c2.respostas = {false, false, false, true, true};
    QVERIFY(ConectaBanco(cfg, c2, ev));
    QCOMPARE(c2.pedidos, QStringList({"srv1,5432/3s", "srv1,5432/3s", "srv1,5432/3s", "srv2,6543/5s", "srv2,6543/10s"}));
    QCOMPARE(textos.size(), 4);
    QVERIFY(textos[3].endsWith(QStringLiteral("srv2,6543   => Tentativa 4/6")));

    // Nothing answers: six probes, false.
    ConectorGravador c3;
    // Empty respostas make all six probes fail. An EventosConexao with no callbacks is accepted.
    QVERIFY(!ConectaBanco(cfg, c3, EventosConexao{}));
    QCOMPARE(c3.pedidos.size(), 6);
}

void TstConexao::loginRecusadoNaoSeRepete()
{
    ConfigConexao cfg;
    cfg.motor = Motor::PostgreSQL;
    cfg.servidorPrimario = QStringLiteral("srv1");
    cfg.portaPrimaria = QStringLiteral(",5432");
    cfg.servidorAlternativo = QStringLiteral("srv2");
    cfg.portaAlternativa = QStringLiteral(",6543");
    cfg.banco = QStringLiteral("clinica");
    cfg.usuario = QStringLiteral("quorvix");
    const QString recusa = QStringLiteral("connection to server at \"srv1\" (10.0.0.5), port 5432 failed: FATAL:  "
                                          "password authentication failed for user \"quorvix\"");

    // Refused at the first probe: one attempt, and the reason kept.
    ConectorGravador c1;
    c1.erros = {recusa};
    QStringList textos;
    FalhaConexao falha;
    // A null pause callback is accepted. The refusal on the first probe ends the run with no
    // further probe, and falha keeps the engine's text unchanged.
    QVERIFY(!ConectaBanco(cfg, c1, EventosConexao{[&](const QString &t) { textos << t; }, nullptr}, &falha));
    QCOMPARE(c1.pedidos, QStringList{"srv1,5432/3s"});
    QCOMPARE(textos.size(), 1);
    QCOMPARE(falha.motivo, MotivoFalha::LoginRecusado);
    QCOMPARE(falha.texto, recusa);
    // The message for a refused login names the user taken from cfg.
    QVERIFY(MensagemFalhaConexao(cfg, falha)
                .startsWith(QStringLiteral("Não foi possível conectar ao seu Servidor.\r\n\r\nO servidor recusou o "
                                           "acesso do usuário \"quorvix\"")));

    // A server that does not answer is tried six times, then the alternate's refusal
    // is what the message tells.
    ConectorGravador c2;
    c2.erros = {QStringLiteral("timeout expired"), QStringLiteral("timeout expired"), QStringLiteral("timeout expired"),
                recusa};
    QVERIFY(!ConectaBanco(cfg, c2, EventosConexao{}, &falha));
    // The three timeouts use up the primary's attempts. The fourth probe, the first to the
    // alternate, is refused and ends the run, so falha names srv2.
    QCOMPARE(c2.pedidos.size(), 4);
    QCOMPARE(falha.servidor, QStringLiteral("srv2"));
    QCOMPARE(falha.motivo, MotivoFalha::LoginRecusado);

    // Nothing but silence: six attempts, and the last one's reason.
    ConectorGravador c3;
    for (int i = 0; i < 6; ++i)
        c3.erros << QStringLiteral("timeout expired");
    QVERIFY(!ConectaBanco(cfg, c3, EventosConexao{}, &falha));
    QCOMPARE(c3.pedidos.size(), 6);
    // Timeouts on all six attempts are classed as a server that does not answer.
    QCOMPARE(falha.motivo, MotivoFalha::ServidorNaoResponde);
}

void TstConexao::servidorQueNaoResponde()
{
    // A port on this machine that nobody listens on: taken, then released.
    QTcpServer s;
    // Listening and then closing leaves a local port with nobody listening, so every attempt fails
    // fast instead of waiting out its timeout.
    QVERIFY(s.listen(QHostAddress::LocalHost));
    const quint16 porta = s.serverPort();
    s.close();

    ConfigConexao cfg;
    cfg.provedor = QStringLiteral("PostgreSQL");
    cfg.motor = Motor::PostgreSQL;
    cfg.servidorPrimario = QStringLiteral("127.0.0.1");
    cfg.portaPrimaria = QStringLiteral(",%1").arg(porta);
    cfg.banco = QStringLiteral("clinica");
    cfg.usuario = QStringLiteral("quorvix");
    cfg.senha = QStringLiteral("x");
    // Real Qt connector under the connection name "fechada", which is removed at the end of the
    // test.
    ConectorQt conector(cfg, QStringLiteral("fechada"));
    QStringList textos;
    QElapsedTimer t;
    t.start();
    QVERIFY(!ConectaBanco(cfg, conector, EventosConexao{[&](const QString &x) { textos << x; }, nullptr}));
    // One text per attempt, so all six attempts were made.
    QCOMPARE(textos.size(), 6);
    QVERIFY(textos[5].endsWith(QStringLiteral("127.0.0.1,%1   => Tentativa 6/6").arg(porta)));
    QVERIFY(!conector.UltimoErro().isEmpty());
    QVERIFY(t.elapsed() < 3000);   // refused at once, no timeout waited
    // Removes the "fechada" connection name from Qt's list once the connector is done with it.
    QSqlDatabase::removeDatabase(QStringLiteral("fechada"));
}

void TstConexao::motivosDaFalha_data()
{
    // Columns: the engine's error text, its SQLSTATE when known, and the expected reason.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("sqlstate");
    QTest::addColumn<MotivoFalha>("motivo");
    // Prefix of a PostgreSQL client error, shared by the rows that come from a failed connect.
    const QString em = QStringLiteral("connection to server at \"db\" (10.0.0.5), port 5432 failed: ");
    QTest::newRow("senha errada") << em + "FATAL:  password authentication failed for user \"clinica\"" << ""
                                  << MotivoFalha::LoginRecusado;
    QTest::newRow("usuário inexistente") << em + "FATAL:  role \"clinik\" does not exist" << ""
                                         << MotivoFalha::LoginRecusado;
    QTest::newRow("pg_hba sem linha") << em + "FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", user \"clinica\", "
                                              "database \"quorvix\", no encryption"
                                      << "" << MotivoFalha::LoginRecusado;
    // A refused connection, a host name that does not resolve and a timeout are all classed as no
    // answer, not as a login problem.
    QTest::newRow("servidor parado") << em + "Connection refused\n\tIs the server running on that host and accepting "
                                             "TCP/IP connections?"
                                     << "" << MotivoFalha::ServidorNaoResponde;
    QTest::newRow("servidor errado") << "could not translate host name \"dbx\" to address: Name or service not known"
                                     << "" << MotivoFalha::ServidorNaoResponde;
    QTest::newRow("sem resposta") << "timeout expired" << "" << MotivoFalha::ServidorNaoResponde;
    QTest::newRow("banco inexistente") << em + "FATAL:  database \"quorvixx\" does not exist" << ""
                                       << MotivoFalha::BancoInexistente;
    QTest::newRow("sem CONNECT") << em + "FATAL:  permission denied for database \"quorvix\"\nDETAIL:  User does not "
                                         "have CONNECT privilege."
                                 << "" << MotivoFalha::SemPermissao;
    QTest::newRow("sem direito no esquema") << "ERROR:  permission denied for schema public" << "42501"
                                            << MotivoFalha::SemPermissao;
    QTest::newRow("esquema inacessível") << "ERROR:  no schema has been selected to create in" << "3F000"
                                         << MotivoFalha::SemPermissao;
    // Text in another language that matches none of the English phrases is still classed by its
    // SQLSTATE.
    QTest::newRow("SQLSTATE decide") << "ERRO:  autenticação do tipo senha falhou" << "28P01"
                                     << MotivoFalha::LoginRecusado;
    // A SQLSTATE outside the connection cases gives Outro. Empty text and state give Nenhum.
    QTest::newRow("outro") << "ERROR:  division by zero" << "22012" << MotivoFalha::Outro;
    QTest::newRow("nenhum") << "" << "" << MotivoFalha::Nenhum;
}

void TstConexao::motivosDaFalha()
{
    QFETCH(QString, texto);
    QFETCH(QString, sqlstate);
    QFETCH(MotivoFalha, motivo);
    QCOMPARE(MotivoDaFalha(texto, sqlstate), motivo);
    // Every reason tells what to do and ends with the server's own words.
    const QString explicacao = ExplicaFalha(motivo, {QStringLiteral("db"), QStringLiteral(",5432"),
                                                     QStringLiteral("quorvix"), QStringLiteral("clinica")}, texto);
    // ExplicaFalha gets the reason, a four-field description of the connection and the raw text.
    // Its explanation is empty only for Nenhum.
    QCOMPARE(explicacao.isEmpty(), motivo == MotivoFalha::Nenhum);
    // simplified collapses the newline and tab of the "servidor parado" row into single spaces, so
    // the ending check also holds for multi-line texts.
    if (motivo != MotivoFalha::Nenhum)
        QVERIFY(explicacao.endsWith(QStringLiteral("Mensagem do servidor: ") + texto.simplified()));
}

void TstConexao::portas_data()
{
    QTest::addColumn<QString>("porta");
    QTest::addColumn<bool>("valida");
    // An empty port means the default and is valid. A leading comma, as stored in the file, is
    // accepted. The range is 1 to 65535 inclusive.
    QTest::newRow("vazia: a padrão") << "" << true;
    QTest::newRow("5432") << "5432" << true;
    QTest::newRow("com a vírgula do arquivo") << ",6543" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("65535") << "65535" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("65536") << "65536" << false;
    QTest::newRow("negativa") << "-1" << false;
    QTest::newRow("texto") << "pg" << false;
    // A space between the digits is refused.
    QTest::newRow("com espaço dentro") << "54 32" << false;
}

void TstConexao::portas()
{
    QFETCH(QString, porta);
    QFETCH(bool, valida);
    // The same text then goes to the writer, whose result must agree with PortaValida.
    QCOMPARE(PortaValida(porta), valida);
    ConfigConexao cfg;
    cfg.provedor = QStringLiteral("PostgreSQL");
    cfg.servidorPrimario = QStringLiteral("srv1");
    cfg.portaPrimaria = porta;
    cfg.banco = QStringLiteral("clinica");
    cfg.usuario = QStringLiteral("quorvix");
    cfg.senha = QStringLiteral("s");
    const QString erro = GravaArquivoConfiguracao(arquivo(), cfg);
    QCOMPARE(erro.isEmpty(), valida);
    if (!valida) {
        // The refusal names the allowed range and leaves no file behind.
        QVERIFY2(erro.contains(QStringLiteral("from 1 to 65535")), qPrintable(erro));
        QVERIFY(!QFile::exists(arquivo()));
        // A file whose port was written by hand is refused when read.
        QStringList l = linhasPg();
        // This port is written by hand through grava, bypassing the writer's check, so the row
        // shows that the reader checks it too.
        l[5] = porta;
        grava(l);
        ConfigConexao lido;
        QCOMPARE(int(LeArquivoConfiguracao(arquivo(), lido)), int(LeituraConfig::Invalida));
    }
}

// Creates a QCoreApplication before the tests run, because QSqlDatabase needs one to load its
// driver plugins for the ConectorQt test.
QTEST_GUILESS_MAIN(TstConexao)
#include "tst_conexao.moc"
