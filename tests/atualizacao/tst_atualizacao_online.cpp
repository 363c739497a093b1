/*
 * Runs AtualizacaoSistema::Executa and AbreSeConferido against a real update server built by
 * ServidorAtualizacaoTeste and a clinic database from BancoTeste. Each test checks the returned
 * Resultado, the messages and scripted answers in MensageiroRoteiro, splash texts, Parametros, the
 * error log and what the launcher was asked to open. init builds a new session, clinic database,
 * update server and temporary program folder for each test function, and replaces the program's
 * hooks with recorders. cleanup undoes these in an order that removes the program's update
 * connection before the server database is dropped.
 */
#include "AtualizacaoSistema.h"
#include "AuxiliarEsquema.h"
#include "BancoTeste.h"
#include "Configuracoes.h"
#include "GanchosAcesso.h"
#include "GanchosSessao.h"
#include "ParametrosFtp.h"
#include "RecepcaoAtualizacao.h"
#include "ServidorFtpTeste.h"
#include "Lancador.h"
#include "MensageiroRoteiro.h"
#include "ServidorAtualizacao.h"
#include "ServidorAtualizacaoTeste.h"
#include "Sessao.h"
#include "SessaoTeste.h"
#include "Sistema.h"
#include "UsuariosTeste.h"
#include "VerificacoesAbertura.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using AtualizacaoSistema::Resultado;
// Registering Resultado lets it be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(AtualizacaoSistema::Resultado)

namespace {

// The program's messages separate lines with CRLF, so expected texts are joined the same way.
QString linhas(const QStringList &l) { return l.join(QStringLiteral("\r\n")); }

// A loopback port nobody listens on: connections to it are refused at once.
int portaFechada()
{
    // Listening on port 0 lets the system choose a free loopback port. The server closes when s is
    // destroyed at return, leaving that port with no listener.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

QString leArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    // A missing file yields "<ausente>", which differs from any expected content, including an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<ausente>");
}

void gravaArquivo(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    // QVERIFY returns only from this helper, so the calling test carries on after a failed open.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

} // namespace

// The online update against a real update server (a database of the test cluster),
// the clinic's database on the engine under test.
class TstAtualizacaoOnline : public QObject
{
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;
    // Destroyed in cleanup before banco, so the update server's database is dropped before the
    // clinic's.
    std::unique_ptr<ServidorAtualizacaoTeste> servidor;
    std::unique_ptr<QTemporaryDir> pasta;   // program folder
    std::unique_ptr<SessaoTeste> sessao;
    QSqlDatabase db;
    // Counts calls to AtualizacaoSistema's end-of-program hook, which replaces the real exit.
    int encerrou = 0;
    QStringList splash;
    // Each permission check the program makes, recorded as "texto|letra".
    QStringList direitos;

    // Parametros as the check leaves it, and the error log.
    QStringList parametros() const
    {
        // Linhas returns each row with columns joined by "|" and null shown as "<nulo>", e.g.
        // "1903141730|<nulo>" for an untouched table.
        return Linhas(db, QStringLiteral("select UltimaVersao, ProximaAtualizacao from Parametros"));
    }
    int diasAteProxima() const
    {
        const QString v = Valor(db, QStringLiteral("select ProximaAtualizacao from Parametros"));
        // Only the first 19 characters are kept and a 'T' becomes a space, so both ISO and
        // space-separated timestamps parse and fractions of a second are dropped. Only dates are
        // compared, so the stored time of day does not change the count.
        return QDate::currentDate().daysTo(QDateTime::fromString(v.left(19).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                               .date());
    }

private slots:
    void init()
    {
        sessao = std::make_unique<SessaoTeste>();
        banco = std::make_unique<BancoTeste>();
        db = banco->db;
        QVERIFY(banco->Valido());
        QVERIFY(CriaTabelasAcesso(db));
        // Created after the clinic database; its constructor overwrites the ServidorAtualizacao
        // settings.
        servidor = std::make_unique<ServidorAtualizacaoTeste>();
        QVERIFY(servidor->Valido());
        pasta = std::make_unique<QTemporaryDir>();
        // The program folder is where ConfigQvxDns.txt is read from, and received files go to its
        // "recebidos" subfolder.
        Sistema::DefinePastaSistema(pasta->path());
        Configuracoes::Substitui(QStringLiteral("Atualizacao/PastaLocal"), pasta->filePath(QStringLiteral("recebidos")));
        encerrou = 0;
        splash.clear();
        direitos.clear();
        // The hooks count or record instead of acting, so an update that ends the program does not
        // end the test process.
        AtualizacaoSistema::EncerraAplicacao() = [this] { ++encerrou; };
        AtualizacaoSistema::TextoSplash() = [this](const QString &t) { splash << t; };
        // Grants by default; manualSemDireito replaces it with a refusing one.
        GanchosAcesso::PermissoesTela = [this](const QString &texto, const QString &letra) {
            direitos << texto + QLatin1Char('|') + letra;
            return true;
        };
        Sistema::FalhaAbertura = false;
    }
    void cleanup()
    {
        // The program's update connection is closed and removed here, before servidor.reset drops
        // that database.
        DesconectaServidorAtualizacao();
        QSqlDatabase::removeDatabase(QLatin1String(ConexaoServidorAtualizacao));
        AtualizacaoSistema::EncerraAplicacao() = nullptr;
        AtualizacaoSistema::TextoSplash() = nullptr;
        AtualizacaoSistema::RecebeArquivo() = nullptr;
        AtualizacaoOnline() = nullptr;
        GanchosAcesso::PermissoesTela = nullptr;
        Configuracoes::LimpaSubstituicoes();
        Sistema::FalhaAbertura = false;
        servidor.reset();
        // The shared handle is released before banco.reset so the clinic connection has no outside
        // reference left.
        db = QSqlDatabase();
        banco.reset();
        pasta.reset();
        sessao.reset();
    }

    // What each comparison of the versions ends in, when no file is received.
    void versoes_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("versaoBanco");     // Parametros.UltimaVersao
        QTest::addColumn<QString>("versaoWeb");       // Sistemas.SisVersao
        QTest::addColumn<bool>("publicaArquivo");     // SistemasVersoes has the web version's file
        // One character per expected question, 'S' for yes and anything else for no.
        QTest::addColumn<QString>("respostas");
        QTest::addColumn<Resultado>("resultado");
        QTest::addColumn<QString>("mensagem");        // first line of the last message
        QTest::addColumn<bool>("encerra");
        QTest::addColumn<int>("proximaDias");         // -1: ProximaAtualizacao untouched
        // the executable is 1903141730
        QTest::newRow("mesma versao") << "Abertura" << "1903141730" << "1903141730" << false << ""
                                      << Resultado::JaAtualizada << "Esta já é a versão mais atual do sistema."
                                      << false << 45;
        // With the web version older than the executable, the one 'S' answers the Manual
        // confirmation and the result is still JaAtualizada.
        QTest::newRow("web mais antiga, Manual") << "Manual" << "1903141730" << "1801010101" << false << "S"
                                                 << Resultado::JaAtualizada
                                                 << "Esta já é a versão mais atual do sistema." << false << 45;
        // The clinic database holds a newer version than the executable, and the web has nothing
        // newer: the program ends, start-up is marked failed and no next check is scheduled.
        QTest::newRow("executavel mais antigo que banco e web")
            << "Abertura" << "1903141731" << "1903141730" << false << "" << Resultado::NaoAtualizavel
            << "Não foi possivel atualizar seu sistema." << true << -1;
        // 'S' confirms the check and 'N' declines "update now", so the next check is set 45 days
        // ahead.
        QTest::newRow("nova versao, Manual, Nao") << "Manual" << "1903141730" << "1903141731" << true << "SN"
                                                  << Resultado::Adiada << "Próxima verificação em 45 dias." << false
                                                  << 45;
        // The web version is newer but SistemasVersoes has no row for it: the program ends and the
        // next check is one day ahead.
        QTest::newRow("nova versao sem arquivo publicado")
            << "Abertura" << "1903141730" << "1903141731" << false << "" << Resultado::SemInformacoes
            << "Sem informações para atualização." << true << 1;
        // Declining the first confirmation stops before the server is read, leaving Parametros
        // untouched.
        QTest::newRow("Manual, Nao a confirmacao") << "Manual" << "1903141730" << "1903141731" << true << "N"
                                                   << Resultado::Desistiu
                                                   << "Deseja realmente verificar se já existe uma nova versão disponível ?"
                                                   << false << -1;
    }
    void versoes()
    {
        QFETCH(QString, modo);
        QFETCH(QString, versaoBanco);
        QFETCH(QString, versaoWeb);
        QFETCH(bool, publicaArquivo);
        QFETCH(QString, respostas);
        QFETCH(Resultado, resultado);
        QFETCH(QString, mensagem);
        QFETCH(bool, encerra);
        QFETCH(int, proximaDias);
        QVERIFY(Executa(db, QStringLiteral("update Parametros set UltimaVersao = '%1'").arg(versaoBanco)));
        // The digest of 64 'a's is only stored when a file is published; no row here goes on to
        // receive it.
        QVERIFY(servidor->Publica(versaoWeb, QStringLiteral("/versoes"),
                                  publicaArquivo ? QStringLiteral("quorvix.deb") : QString(), QString(64, QLatin1Char('a'))));
        MensageiroRoteiro m;
        // Answers are queued in order; each question consumes the next one.
        for (const QChar r : respostas)
            m.Responde(r == QLatin1Char('S'));
        LancadorGravador lancador;

        QCOMPARE(AtualizacaoSistema::Executa(modo, db), resultado);
        // All scripted answers were consumed, so each row's question count is exact.
        QVERIFY(!m.RespostasPendentes());
        QVERIFY(!m.mensagens.isEmpty());
        // Only the first CRLF-separated line of the last message is compared.
        QCOMPARE(m.mensagens.last().texto.section(QStringLiteral("\r\n"), 0, 0), mensagem);
        QCOMPARE(encerrou, encerra ? 1 : 0);
        QCOMPARE(Sistema::FalhaAbertura, encerra);
        // -1 means ProximaAtualizacao must still be null.
        if (proximaDias < 0)
            QCOMPARE(Valor(db, QStringLiteral("select ProximaAtualizacao from Parametros")), QString());
        else
            QCOMPARE(diasAteProxima(), proximaDias);
        // The check never rewrites UltimaVersao in any row.
        QCOMPARE(Valor(db, QStringLiteral("select UltimaVersao from Parametros")), versaoBanco);
        // Only Manual checks the permission, with the text "Apoio: Atualizar sistema" and letter
        // V.
        QCOMPARE(direitos, modo == QLatin1String("Manual") ? QStringList{QStringLiteral("Apoio: Atualizar sistema|V")}
                                                           : QStringList());
        QVERIFY(lancador.enderecos.isEmpty());
        QVERIFY(lancador.programas.isEmpty());
        // The update connection is closed again after Executa returns.
        QVERIFY(!ServidorTalmero().isOpen());
        QCOMPARE(Valor(db, QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("0"));
    }

    // The texts of the messages, whole.
    void textos_data()
    {
        QTest::addColumn<QString>("versaoBanco");
        QTest::addColumn<QString>("versaoWeb");
        QTest::addColumn<QString>("texto");
        // The clinic database matches the executable and the web is older; each ten-digit version
        // is shown in the form "19.0314-1730".
        QTest::newRow("mais atual") << "1903141730" << "1903141729"
                                    << linhas({"Esta já é a versão mais atual do sistema.", "", "Versão atual: 19.0314-1730",
                                               "Versão na web : 19.0314-1729", "",
                                               "Verifique regularmente e mantenha-se atualizado."});
        // The clinic database is newer than the executable: all three versions are listed,
        // followed by the contact line built from Contato/Telefone1.
        QTest::newRow("nao atualizavel") << "2001020304" << "1903141729"
                                         << linhas({"Não foi possivel atualizar seu sistema.", "",
                                                    "Versão na rede: 20.0102-0304", "Versão atual: 19.0314-1730",
                                                    "Versão na web : 19.0314-1729", "",
                                                    "Entre em contato com a TALMERO (11) 5555-0100"});
    }
    void textos()
    {
        QFETCH(QString, versaoBanco);
        QFETCH(QString, versaoWeb);
        QFETCH(QString, texto);
        // Fixing the phone setting makes the contact line predictable.
        Configuracoes::Substitui(QStringLiteral("Contato/Telefone1"), QStringLiteral("(11) 5555-0100"));
        QVERIFY(Executa(db, QStringLiteral("update Parametros set UltimaVersao = '%1'").arg(versaoBanco)));
        QVERIFY(servidor->Publica(versaoWeb, QStringLiteral("/versoes")));
        MensageiroRoteiro m;
        AtualizacaoSistema::Executa(QStringLiteral("Abertura"), db);
        // Exactly one message, compared whole.
        QCOMPARE(m.Textos(), QStringList{texto});
    }

    // Without the right nothing is asked and the server is not reached.
    void manualSemDireito()
    {
        GanchosAcesso::PermissoesTela = [this](const QString &texto, const QString &letra) {
            direitos << texto + QLatin1Char('|') + letra;
            return false;
        };
        QVERIFY(servidor->Publica(QStringLiteral("1903141731"), QStringLiteral("/versoes")));
        MensageiroRoteiro m;
        // SemDireito comes before any question, splash text or server access.
        QCOMPARE(AtualizacaoSistema::Executa(QStringLiteral("Manual"), db), Resultado::SemDireito);
        QCOMPARE(direitos, QStringList{QStringLiteral("Apoio: Atualizar sistema|V")});
        QVERIFY(m.mensagens.isEmpty());
        QVERIFY(splash.isEmpty());
        // "1903141730" is the initial UltimaVersao, and the next check stays null.
        QCOMPARE(parametros(), QStringList{QStringLiteral("1903141730|<nulo>")});
    }

    // Nine attempts, the first three on the file's address; after them the default
    // address replaces the file's, the user is told and nothing else changes.
    void servidorInacessivel()
    {
        // A closed port makes every attempt fail at once by refusal rather than by timeout.
        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/Porta"), QString::number(portaFechada()));
        // Only the file's first line is taken as the address; the second line is there to show
        // that the rewrite drops it.
        gravaArquivo(pasta->filePath(QStringLiteral("ConfigQvxDns.txt")), "localhost\r\noutra linha\r\n");
        QVERIFY(servidor->Publica(QStringLiteral("1903141731"), QStringLiteral("/versoes")));
        MensageiroRoteiro m;
        QCOMPARE(AtualizacaoSistema::Executa(QStringLiteral("Abertura"), db), Resultado::ServidorInacessivel);

        QCOMPARE(splash.size(), 9);
        for (int i = 0; i < 9; ++i) {
            QVERIFY2(splash.at(i).endsWith(QStringLiteral("Tentativa %1/9").arg(i + 1)), qPrintable(splash.at(i)));
            // Attempts 1 to 3 use the file's address and 4 to 9 use the default from
            // ServidorAtualizacao/Endereco.
            QVERIFY(splash.at(i).contains(i < 3 ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1")));
        }
        // After nine failures the file holds only the default address, ended by CRLF.
        QCOMPARE(leArquivo(pasta->filePath(QStringLiteral("ConfigQvxDns.txt"))), QStringLiteral("127.0.0.1\r\n"));
        QCOMPARE(m.mensagens.size(), 1);
        QCOMPARE(m.mensagens.first().tipo, MensageiroRoteiro::Tipo::Erro);
        QVERIFY(m.mensagens.first().texto.endsWith(QStringLiteral("\r\n   Se o problema persistir, chame um técnico.")));
        QCOMPARE(parametros(), QStringList{QStringLiteral("1903141730|<nulo>")});
        QCOMPARE(encerrou, 0);
        QVERIFY(!Sistema::FalhaAbertura);
        QVERIFY(!ServidorTalmero().isOpen());
    }

    // An address in the file that does not answer: the fourth attempt reaches the
    // default address and the file is left as it was.
    void quartaTentativa()
    {
        gravaArquivo(pasta->filePath(QStringLiteral("ConfigQvxDns.txt")), "127.0.0.2\n");
        QVERIFY(servidor->Publica(QStringLiteral("1903141730"), QStringLiteral("/versoes")));
        MensageiroRoteiro m;
        QCOMPARE(AtualizacaoSistema::Executa(QStringLiteral("Abertura"), db), Resultado::JaAtualizada);
        QCOMPARE(splash.size(), 4);
        QVERIFY(splash.at(2).contains(QStringLiteral("127.0.0.2")));
        QVERIFY(splash.at(3).contains(QStringLiteral("127.0.0.1")));
        // A successful connection leaves the file as it was, including its LF ending.
        QCOMPARE(leArquivo(pasta->filePath(QStringLiteral("ConfigQvxDns.txt"))), QStringLiteral("127.0.0.2\n"));
    }

    // The installation's sslmode reaches the connection: "require" against a server
    // without TLS (the test cluster) is refused, "disable" passes.
    void modoSsl()
    {
        // The published version equals the executable's, so any run that connects ends in
        // JaAtualizada.
        QVERIFY(servidor->Publica(QStringLiteral("1903141730"), QStringLiteral("/versoes")));
        MensageiroRoteiro m;
        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/ModoSsl"), QStringLiteral("require"));
        QCOMPARE(AtualizacaoSistema::Executa(QStringLiteral("Abertura"), db), Resultado::ServidorInacessivel);
        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/ModoSsl"), QStringLiteral("disable"));
        // The second call, in the same process, shows that the first refusal leaves nothing behind
        // that blocks a later connection.
        QCOMPARE(AtualizacaoSistema::Executa(QStringLiteral("Abertura"), db), Resultado::JaAtualizada);
    }

    // The update server's password reaches no log row, no message, no splash text and
    // no process's command line: with a wrong one (refused login) and with the right
    // one (a query the server refuses, logged in the clinic's error log).
    void senhaNuncaExposta()
    {
        const QString certa = BancoTeste::SenhaPapelClinica();
        // A unique wrong password can only show up in this run's output.
        const QString errada = QStringLiteral("Segredo-Errado-") + BancoTeste::NomeUnico(QStringLiteral("x"));
        QVERIFY(servidor->Publica(QStringLiteral("1903141730"), QStringLiteral("/versoes")));
        MensageiroRoteiro m;

        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/Senha"), errada);
        // A refused login is reported like an unreachable server.
        QCOMPARE(AtualizacaoSistema::Executa(QStringLiteral("Abertura"), db), Resultado::ServidorInacessivel);

        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/Senha"), certa);
        // The revoke goes through the owner connection, so the program logs in but its select on
        // Sistemas fails.
        QVERIFY(ServidorAtualizacaoTeste::Executa(servidor->db, QStringLiteral("revoke select on Sistemas from %1")
                                                                     .arg(BancoTeste::PapelClinica())));
        QCOMPARE(AtualizacaoSistema::Executa(QStringLiteral("Abertura"), db), Resultado::FalhaConsulta);
        // the refused query is in the clinic's log, with its placeholder, not its values
        const QStringList log = Linhas(db, QStringLiteral("select LESScript, LESMensagemErro from LogErroSistema"));
        QCOMPARE(log.size(), 1);
        // The logged script keeps "?" for SisCod, and the text after "|" is the error message.
        QVERIFY(log.first().startsWith(QStringLiteral("SELECT COALESCE(SisVersao,'0') FROM Sistemas WHERE SisCod = ?|")));
        QCOMPARE(parametros(), QStringList{QStringLiteral("1903141730|<nulo>")});

        QStringList vistos = m.Textos() + splash + log;
        const QDir proc(QStringLiteral("/proc"));
        // Every readable process's command line under /proc is added, with its NUL separators
        // turned into spaces.
        for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (f.open(QIODevice::ReadOnly))
                vistos << QString::fromUtf8(f.readAll().replace('\0', ' '));
        }
        // More than the three known texts, so a /proc scan that found nothing fails.
        QVERIFY(vistos.size() > 3);
        for (const QString &v : std::as_const(vistos)) {
            QVERIFY2(!v.contains(certa), qPrintable(v));
            QVERIFY2(!v.contains(errada), qPrintable(v));
        }
    }

    // A newer version on the update server, its file on a real FTP server: received
    // through the transfer screen, its SHA-256 checked, and only then opened through
    // the launcher; the program then ends. A file whose digest does not match is
    // deleted, told and never opened. Both through the menu ("Manual") and through
    // the "Sim" of the blocked start-up.
    void recebeNovaVersao_data()
    {
        QTest::addColumn<QString>("entrada");     // "Manual", or "Bloqueada": the blocked start-up's "Sim"
        QTest::addColumn<bool>("digestCerto");
        QTest::addColumn<Resultado>("resultado");
        QTest::newRow("Manual, digest certo") << "Manual" << true << Resultado::Recebida;
        QTest::newRow("Manual, digest errado") << "Manual" << false << Resultado::NaoConferida;
        QTest::newRow("inicio bloqueado, Sim, digest certo") << "Bloqueada" << true << Resultado::Recebida;
        QTest::newRow("inicio bloqueado, Sim, digest errado") << "Bloqueada" << false << Resultado::NaoConferida;
    }
    void recebeNovaVersao()
    {
        QFETCH(QString, entrada);
        QFETCH(bool, digestCerto);
        QFETCH(Resultado, resultado);
        ServidorFtpTeste ftp;
        QVERIFY2(ftp.Inicia(), qPrintable(ftp.Erro()));
        // 30 bytes repeated 4000 times give a 120000-byte file.
        const QByteArray conteudo = QByteArray("pacote da versao 19.0314-1731\n").repeated(4000);
        QVERIFY(QDir().mkpath(ftp.Pasta() + QStringLiteral("/versoes")));
        gravaArquivo(ftp.Pasta() + QStringLiteral("/versoes/quorvix-1903141731.deb"), conteudo);
        ConexaoFtp conexao;
        conexao.servidor = ftp.Endereco();
        conexao.porta = ftp.Porta();
        conexao.usuario = ftp.Usuario();
        conexao.senha = ftp.Senha();
        conexao.passivo = true;
        // The FTP connection is stored in the clinic database, where the receiving code reads it.
        QVERIFY(GravaConexaoFtp(conexao, db));
        // For a wrong digest the hash is taken over other bytes, so it cannot match the file.
        const QByteArray publicado = digestCerto ? conteudo : QByteArray("outro pacote");
        QVERIFY(servidor->Publica(QStringLiteral("1903141731"), QStringLiteral("/versoes"),
                                  QStringLiteral("quorvix-1903141731.deb"),
                                  QString::fromLatin1(QCryptographicHash::hash(publicado, QCryptographicHash::Sha256).toHex())));
        InstalaRecepcaoAtualizacao();
        int encerradoPelaTela = 0;
        // This hook belongs to the transfer screen, separate from AtualizacaoSistema's; cleanup
        // does not reset it, hence the reset at the end.
        GanchosSessao::EncerraAplicacao = [&encerradoPelaTela] { ++encerradoPelaTela; };
        MensageiroRoteiro m;
        LancadorGravador lancador;
        // The file lands under the Atualizacao/PastaLocal folder set in init.
        const QString local = pasta->filePath(QStringLiteral("recebidos/quorvix-1903141731.deb"));

        Resultado r;
        if (entrada == QLatin1String("Manual")) {
            m.Responde(true);   // "Deseja realmente verificar ..."
            m.Responde(true);   // "Deseja atualizar agora ?"
            r = AtualizacaoSistema::Executa(QStringLiteral("Manual"), db);
        } else {
            // A clinic version newer than the executable blocks the start-up; its "Sim" calls the
            // AtualizacaoOnline hook, which records Executa's result.
            QVERIFY(Executa(db, QStringLiteral("update Parametros set UltimaVersao = '1903141731'")));
            std::optional<Resultado> visto;
            AtualizacaoOnline() = [&](const QString &modo) { visto = AtualizacaoSistema::Executa(modo, db); };
            m.Responde(true);   // "Sim : Atualiza o sistema agora via internet."
            // VerificaVersao returns false because the start-up stays blocked.
            QVERIFY(!VerificaVersao(QStringLiteral("Abertura"), db));
            QVERIFY(visto.has_value());
            r = *visto;
        }
        QCOMPARE(r, resultado);
        QVERIFY(!m.RespostasPendentes());
        // In all four rows, including a bad digest, the splash shows the update, the program ends
        // once and start-up is marked failed.
        QVERIFY(splash.contains(QStringLiteral("Atualizando sistema, aguarde...")));
        QCOMPARE(encerrou, 1);
        QVERIFY(Sistema::FalhaAbertura);
        if (digestCerto) {
            QCOMPARE(leArquivo(local).toUtf8(), conteudo);
            // The launcher was asked to open exactly the received file, once.
            QCOMPARE(lancador.enderecos, QList<QUrl>{QUrl::fromLocalFile(local)});
            QCOMPARE(encerradoPelaTela, 1);
            QCOMPARE(m.Quantos(MensageiroRoteiro::Tipo::Erro), 0);
        } else {
            // A mismatched file is deleted, never opened.
            QVERIFY(!QFileInfo::exists(local));
            QVERIFY(lancador.enderecos.isEmpty());
            QVERIFY(lancador.programas.isEmpty());
            QVERIFY(m.Textos().join(QLatin1Char('\n')).contains(QStringLiteral("foi apagado sem ser aberto")));
        }
        GanchosSessao::EncerraAplicacao = nullptr;
    }

    // The digest check: a matching file is kept (any case of the published hex); any
    // other file is deleted and the user told.
    void conferencia_data()
    {
        QTest::addColumn<QString>("publicado");   // "<certo>": the file's own digest
        QTest::addColumn<bool>("confere");
        QTest::newRow("mesmo digest") << "<certo>" << true;
        QTest::newRow("mesmo digest em maiusculas") << "<CERTO>" << true;
        // Full-length hex that is not the digest.
        QTest::newRow("outro digest") << QString(64, QLatin1Char('0')) << false;
        QTest::newRow("digest vazio") << "" << false;
        // The first 63 characters of the digest: a prefix must not match.
        QTest::newRow("digest truncado") << "<certo-1>" << false;
    }
    void conferencia()
    {
        QFETCH(QString, publicado);
        QFETCH(bool, confere);
        const QByteArray conteudo = "nova versao do programa\n";
        // toHex gives lower case, so "<CERTO>" checks that the comparison ignores case.
        const QString certo = QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
        if (publicado == QLatin1String("<certo>"))
            publicado = certo;
        else if (publicado == QLatin1String("<CERTO>"))
            publicado = certo.toUpper();
        else if (publicado == QLatin1String("<certo-1>"))
            publicado = certo.left(63);
        const QString arquivo = pasta->filePath(QStringLiteral("quorvix.deb"));
        gravaArquivo(arquivo, conteudo);
        MensageiroRoteiro m;
        LancadorGravador lancador;
        // AbreSeConferido returns whether the file matched, and opens it through the launcher only
        // then.
        QCOMPARE(AtualizacaoSistema::AbreSeConferido(arquivo, publicado), confere);
        QCOMPARE(QFileInfo::exists(arquivo), confere);
        QCOMPARE(lancador.enderecos, confere ? QList<QUrl>{QUrl::fromLocalFile(arquivo)} : QList<QUrl>());
        // A mismatch produces exactly one message, and a match produces none.
        QCOMPARE(m.mensagens.size(), confere ? 0 : 1);
        if (!confere)
            QVERIFY(m.mensagens.first().texto.contains(QStringLiteral("foi apagado sem ser aberto")));
    }
};

// The moc include is needed because the QObject test class is declared in this .cpp file.
QTEST_MAIN(TstAtualizacaoOnline)
#include "tst_atualizacao_online.moc"
