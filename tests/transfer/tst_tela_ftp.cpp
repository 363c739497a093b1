// "Envio / Recebimento de arquivos" against a real FTP server (pyftpdlib), with the
// settings kept scrambled in Parametros, on both engines.
#include "BancoTeste.h"
#include "Configuracoes.h"
#include "Embaralha.h"
#include "FilaTransferencia.h"
#include "FtpTeste.h"
#include "GanchosSessao.h"
#include "Lancador.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "ParametrosFtp.h"
#include "ServidorFtpTeste.h"
#include "SessaoTeste.h"
#include "TFormFtpEnviaRecebeArquivos.h"
#include "UsuariosTeste.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// init builds a new database, session, messenger, launcher, server and temporary folder for each
// slot. cleanup resets them in the reverse order, and also clears the session hook and the
// settings overrides.
class TestaTelaFtp : public QObject
{
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;
    // The tests read mensageiro's mensagens and Textos() to see which messages the screen showed.
    std::unique_ptr<SessaoTeste> sessao;
    std::unique_ptr<MensageiroRoteiro> mensageiro;
    // The tests read enderecos and programas from lancador to see what the screen opened.
    std::unique_ptr<LancadorGravador> lancador;
    std::unique_ptr<ServidorFtpTeste> servidor;
    std::unique_ptr<QTemporaryDir> local;
    // Counts calls to GanchosSessao::EncerraAplicacao, which init replaces with a counter.
    int encerramentos = 0;

    QSqlDatabase db() const { return banco->db; }
    // No CA certificate is set here, because this server is started without TLS.
    ConexaoFtp conexao() const
    {
        ConexaoFtp c;
        c.servidor = servidor->Endereco();
        c.porta = servidor->Porta();
        c.usuario = servidor->Usuario();
        c.senha = servidor->Senha();
        return c;
    }
    // The installation's default FTP settings (restored for "ADM").
    static void padroes(const ConexaoFtp &c)
    {
        // The address is kept as one "host:port" setting, and passive mode as "S".
        Configuracoes::Substitui(QStringLiteral("FtpSuporte/Endereco"), c.servidor + QLatin1Char(':') + QString::number(c.porta));
        Configuracoes::Substitui(QStringLiteral("FtpSuporte/Usuario"), c.usuario);
        Configuracoes::Substitui(QStringLiteral("FtpSuporte/Senha"), c.senha);
        Configuracoes::Substitui(QStringLiteral("FtpSuporte/Passivo"), QStringLiteral("S"));
    }
    // One status per entry, in the order they were added; an entry that was never done gives an
    // empty string.
    static QStringList status(const TFormFtpEnviaRecebeArquivos &t)
    {
        QStringList s;
        for (int i = 0; i < t.DbMemory()->Quantos(); ++i)
            s << t.DbMemory()->Item(i).MemStatus;
        return s;
    }
    // Ends with a slash so a file name can be appended directly.
    QString pastaLocal() const { return local->path() + QLatin1Char('/'); }

private slots:
    void init()
    {
        // Uses the default connection so the code under test, which is not handed a database,
        // finds this one.
        banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
        QVERIFY(banco->Valido());
        QVERIFY(CriaTabelasAcesso(db()));
        sessao = std::make_unique<SessaoTeste>();
        // A regular user; senhaRecusada shows that the "ADM" nick is treated differently.
        sessao->Entra(2, -1, QStringLiteral("USU"), QStringLiteral("Usuário"));
        mensageiro = std::make_unique<MensageiroRoteiro>();
        lancador = std::make_unique<LancadorGravador>();
        servidor = std::make_unique<ServidorFtpTeste>();
        QVERIFY2(servidor->Inicia(), qPrintable(servidor->Erro()));
        local = std::make_unique<QTemporaryDir>();
        // The identifier names the folder that sent files go into, such as /envios/clinica01.
        Configuracoes::Substitui(QStringLiteral("Instalacao/Identificador"), QStringLiteral("clinica01"));
        encerramentos = 0;
        // The hook becomes a counter so an end-after request does not end the test process.
        GanchosSessao::EncerraAplicacao = [this] { ++encerramentos; };
        // The screen reads its connection from Parametros, so each slot starts with working
        // settings stored there.
        QVERIFY(GravaConexaoFtp(conexao(), db()));
    }
    void cleanup()
    {
        // The hook is cleared first because it captures this.
        GanchosSessao::EncerraAplicacao = nullptr;
        Configuracoes::LimpaSubstituicoes();
        local.reset();
        servidor.reset();
        lancador.reset();
        mensageiro.reset();
        sessao.reset();
        banco.reset();
    }

    // Sends into this installation's folder (created), receives what the listing has,
    // opens the received document; a file missing from the listing is "ERRO" and is
    // tried again by the next "Iniciar", a sent file is not sent again.
    void enviaERecebe()
    {
        QVERIFY(GravaArquivo(pastaLocal() + QStringLiteral("laudo.pdf"), "%PDF-1.4 laudo"));
        QVERIFY(GravaArquivo(servidor->Pasta() + QStringLiteral("/versoes/manual.pdf"), "%PDF-1.4 manual"));
        // The listing holds a folder named "falta", but falta.pdf must still be reported missing,
        // so only a whole-name match counts.
        QVERIFY(QDir().mkpath(servidor->Pasta() + QStringLiteral("/versoes/falta")));
        TFormFtpEnviaRecebeArquivos tela;
        QCOMPARE(tela.windowTitle(), QStringLiteral("Envio / Recebimento de arquivos"));
        QCOMPARE(tela.Situacao()->text(), QStringLiteral("0 KB/s"));
        QVERIFY(!tela.BotaoParar()->isEnabled());
        // The arguments are direction, remote folder, local folder, name, then the open-after and
        // end-after flags. Only manual.pdf has open-after set, which is why the launcher ends up
        // holding its address.
        tela.AdicionaArquivo(QStringLiteral("Env"), QStringLiteral("/envios"), pastaLocal(), QStringLiteral("laudo.pdf"), false, false);
        tela.AdicionaArquivo(QStringLiteral("Rec"), QStringLiteral("/versoes"), pastaLocal(), QStringLiteral("manual.pdf"), true, false);
        tela.AdicionaArquivo(QStringLiteral("Rec"), QStringLiteral("/versoes"), pastaLocal(), QStringLiteral("falta.pdf"), false, false);
        QCOMPARE(tela.Grade()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Env / Rec"));

        // The click runs the whole pass before returning, so the results can be checked right
        // after it.
        tela.BotaoIniciar()->click();
        // Statuses follow the order the entries were added. The failed receive does not stop the
        // entries around it.
        QCOMPARE(status(tela), (QStringList{QStringLiteral("Enviado"), QStringLiteral("Recebido"), QStringLiteral("ERRO")}));
        QCOMPARE(LeArquivo(servidor->Pasta() + QStringLiteral("/envios/clinica01/laudo.pdf")), QByteArray("%PDF-1.4 laudo"));
        QCOMPARE(LeArquivo(pastaLocal() + QStringLiteral("manual.pdf")), QByteArray("%PDF-1.4 manual"));
        QVERIFY(!QFileInfo::exists(pastaLocal() + QStringLiteral("falta.pdf")));
        QCOMPARE(tela.DbMemory()->Item(2).Erro, QStringLiteral("Arquivo não encontrado no servidor: falta.pdf"));
        // The entry's error text is also the tooltip of column 1.
        QCOMPARE(tela.DbMemory()->data(tela.DbMemory()->index(2, 1), Qt::ToolTipRole).toString(), tela.DbMemory()->Item(2).Erro);
        // A document opens as a local file address, not as a program.
        QCOMPARE(lancador->enderecos, QList<QUrl>{QUrl::fromLocalFile(pastaLocal() + QStringLiteral("manual.pdf"))});
        QVERIFY(lancador->programas.isEmpty());
        // After the pass the client is disconnected and every button except Parar is enabled
        // again.
        QCOMPARE(tela.Situacao()->text(), QStringLiteral("Desconectado..."));
        QVERIFY(tela.BotaoIniciar()->isEnabled() && tela.BotaoFechar()->isEnabled() && tela.BotaoRemover()->isEnabled());
        QVERIFY(!tela.BotaoParar()->isEnabled());
        QVERIFY(mensageiro->mensagens.isEmpty());
        QCOMPARE(encerramentos, 0);

        // The server's copy is deleted before the second pass. It stays absent, which shows an
        // entry already "Enviado" is not sent again, while the "ERRO" entry is retried and now
        // received.
        QVERIFY(QFile::remove(servidor->Pasta() + QStringLiteral("/envios/clinica01/laudo.pdf")));
        QVERIFY(GravaArquivo(servidor->Pasta() + QStringLiteral("/versoes/falta.pdf"), "agora existe"));
        tela.Iniciar();
        QCOMPARE(status(tela), (QStringList{QStringLiteral("Enviado"), QStringLiteral("Recebido"), QStringLiteral("Recebido")}));
        QCOMPARE(LeArquivo(pastaLocal() + QStringLiteral("falta.pdf")), QByteArray("agora existe"));
        QVERIFY(!QFileInfo::exists(servidor->Pasta() + QStringLiteral("/envios/clinica01/laudo.pdf")));

        // Selecting the first row and clicking Remover drops that entry, leaving 2.
        tela.Grade()->setCurrentIndex(tela.DbMemory()->index(0, 0));
        tela.BotaoRemover()->click();
        QCOMPARE(tela.DbMemory()->Quantos(), 2);
    }

    // A refused password: the message, nothing sent or received (the entries stay to
    // be done). For "ADM" the installation's defaults are restored and tried once more.
    void senhaRecusada_data()
    {
        QTest::addColumn<QString>("nick");
        QTest::newRow("usuário") << "USU";
        QTest::newRow("suporte") << "ADM";
    }
    void senhaRecusada()
    {
        QFETCH(QString, nick);
        sessao->Entra(1, -1, nick, nick);
        // The installation defaults hold the right password, while Parametros gets a wrong one.
        padroes(conexao());
        ConexaoFtp errada = conexao();
        errada.senha = QStringLiteral("Recusada#77");
        QVERIFY(GravaConexaoFtp(errada, db()));
        QVERIFY(GravaArquivo(pastaLocal() + QStringLiteral("laudo.pdf"), "laudo"));
        TFormFtpEnviaRecebeArquivos tela;
        tela.AdicionaArquivo(QStringLiteral("Env"), QStringLiteral("/envios"), pastaLocal(), QStringLiteral("laudo.pdf"), false, false);
        tela.Iniciar();
        // For "ADM" the screen writes the defaults back to Parametros and retries. The send
        // succeeds with no message, and the stored password is now the server's.
        if (nick == QLatin1String("ADM")) {
            QCOMPARE(status(tela), QStringList{QStringLiteral("Enviado")});
            QVERIFY(mensageiro->mensagens.isEmpty());
            bool ok = false;
            QCOMPARE(ConexaoFtpDosParametros(db(), &ok).senha, servidor->Senha());
            return;
        }
        QCOMPARE(mensageiro->Textos(),
                 QStringList{QStringLiteral("Erro ao conectar ao servidor, tente novamente mais tarde.\r\n"
                                            "Caso o problema persista, entre em contato com nosso suporte.")});
        QCOMPARE(mensageiro->mensagens.first().titulo, QStringLiteral("Erro"));
        // For other users the single entry stays empty (never tried) and no folder is created on
        // the server.
        QCOMPARE(status(tela), QStringList{QString()});
        QVERIFY(!QFileInfo::exists(servidor->Pasta() + QStringLiteral("/envios")));
        QCOMPARE(tela.Situacao()->text(), QStringLiteral("Desconectado..."));
        QVERIFY(tela.BotaoIniciar()->isEnabled());
    }

    // Settings missing: the warning, and no connection is tried.
    void configuracaoIncompleta()
    {
        ConexaoFtp c = conexao();
        c.usuario.clear();
        // An empty user makes the settings incomplete, so the screen warns and tries no
        // connection; the entry stays empty.
        QVERIFY(GravaConexaoFtp(c, db()));
        TFormFtpEnviaRecebeArquivos tela;
        tela.AdicionaArquivo(QStringLiteral("Rec"), QStringLiteral("/"), pastaLocal(), QStringLiteral("a.txt"), false, false);
        tela.Iniciar();
        QCOMPARE(mensageiro->Textos(), QStringList{QStringLiteral("Informações incompletas para conexão com o servidor.")});
        QCOMPARE(status(tela), QStringList{QString()});
    }

    // An empty address: the installation's defaults are written back (scrambled) and used.
    void enderecoVazioRestauraPadroes()
    {
        padroes(conexao());
        // Clearing the stored address sends ConexaoFtpDosParametros back to the defaults. It
        // splits "host:port" back into address and port, sets passive from "S", and stores the
        // password again.
        QVERIFY(ExecutaSql(QStringLiteral("update Parametros set EmpresaFtpEndereco = NULL"), db()));
        bool ok = false, completa = false;
        const ConexaoFtp c = ConexaoFtpDosParametros(db(), &ok, &completa);
        QVERIFY(ok && completa);
        QCOMPARE(c.servidor, servidor->Endereco());
        QCOMPARE(c.porta, servidor->Porta());
        QCOMPARE(c.senha, servidor->Senha());
        QVERIFY(c.passivo);
        // The stored password must equal Embaralha of the server's password, so it is written
        // scrambled and never in clear.
        QCOMPARE(RetornaSql(QStringLiteral("select EmpresaFtpSenha from Parametros"), db()),
                 Embaralha(servidor->Senha(), true));
    }

    // The server dies in the middle of a large transfer: that entry "ERRO", nothing after
    // it is reported done, no partial file takes the name on either side.
    void servidorCaiNoMeio_data()
    {
        QTest::addColumn<bool>("enviando");
        QTest::newRow("envio") << true;
        QTest::newRow("recebimento") << false;
    }
    void servidorCaiNoMeio()
    {
        QFETCH(bool, enviando);
        // 48 MiB lets a progress report with 0 < feitos < total arrive before the transfer ends.
        const QByteArray grande(48 * 1024 * 1024, 'x');
        QVERIFY(GravaArquivo(enviando ? pastaLocal() + QStringLiteral("grande.bin") : servidor->Pasta() + QStringLiteral("/grande.bin"), grande));
        QVERIFY(GravaArquivo(pastaLocal() + QStringLiteral("pequeno.txt"), "pequeno"));
        QVERIFY(GravaArquivo(servidor->Pasta() + QStringLiteral("/pequeno.txt"), "pequeno"));
        TFormFtpEnviaRecebeArquivos tela;
        const QString sentido = enviando ? QStringLiteral("Env") : QStringLiteral("Rec");
        tela.AdicionaArquivo(sentido, QStringLiteral("/"), pastaLocal(), QStringLiteral("grande.bin"), false, false);
        tela.AdicionaArquivo(sentido, QStringLiteral("/"), pastaLocal(), QStringLiteral("pequeno.txt"), false, false);
        bool morto = false;
        MataNoMeio(tela.Cliente(), servidor.get(), &morto);
        if (!enviando)
            QVERIFY(QFile::remove(pastaLocal() + QStringLiteral("pequeno.txt")));
        tela.Iniciar();
        QVERIFY(morto);
        // The second entry stays empty because the pass stops at the failed entry.
        QCOMPARE(status(tela), (QStringList{QStringLiteral("ERRO"), QString()}));
        // Why, in the entry's tip; never the password.
        QVERIFY(!tela.DbMemory()->Item(0).Erro.isEmpty());
        QVERIFY(!tela.DbMemory()->Item(0).Erro.contains(servidor->Senha()));
        if (enviando)
            QVERIFY(!QFileInfo::exists(servidor->Pasta() + QStringLiteral("/clinica01/grande.bin")));
        else
            QVERIFY(!QFileInfo::exists(pastaLocal() + QStringLiteral("grande.bin")));
        QVERIFY(!QFileInfo::exists(enviando ? servidor->Pasta() + QStringLiteral("/clinica01/pequeno.txt")
                                            : pastaLocal() + QStringLiteral("pequeno.txt")));
        QVERIFY(tela.BotaoIniciar()->isEnabled());
        QVERIFY(!tela.BotaoParar()->isEnabled());
    }

    // "Parar" during a transfer: that entry "ERRO", the pass ends, the session closes.
    void parar()
    {
        QVERIFY(GravaArquivo(pastaLocal() + QStringLiteral("grande.bin"), QByteArray(48 * 1024 * 1024, 'y')));
        QVERIFY(GravaArquivo(pastaLocal() + QStringLiteral("pequeno.txt"), "pequeno"));
        TFormFtpEnviaRecebeArquivos tela;
        tela.AdicionaArquivo(QStringLiteral("Env"), QStringLiteral("/"), pastaLocal(), QStringLiteral("grande.bin"), false, false);
        tela.AdicionaArquivo(QStringLiteral("Env"), QStringLiteral("/"), pastaLocal(), QStringLiteral("pequeno.txt"), false, false);
        bool parado = false;
        // At the first report taken mid-transfer, this checks that Parar is enabled, that Fechar
        // is disabled and that closing is refused, then clicks Parar. The flag keeps this from
        // running twice.
        connect(tela.Cliente(), &ClienteFtp::Progresso, this, [&](qint64 feitos, qint64 total, double) {
            if (!parado && feitos > 0 && feitos < total) {
                parado = true;
                QVERIFY(tela.BotaoParar()->isEnabled());
                QVERIFY(!tela.BotaoFechar()->isEnabled());
                QVERIFY(!tela.close()); // no closing while transferring
                tela.BotaoParar()->click();
            }
        });
        tela.Iniciar();
        QVERIFY(parado);
        // The stopped entry is "ERRO" and the next one is never started.
        QCOMPARE(status(tela), (QStringList{QStringLiteral("ERRO"), QString()}));
        // No partial upload is left under the final name.
        QVERIFY(!QFileInfo::exists(servidor->Pasta() + QStringLiteral("/clinica01/grande.bin")));
        QCOMPARE(tela.Situacao()->text(), QStringLiteral("Desconectado..."));
        QVERIFY(!tela.BotaoParar()->isEnabled());
    }

    // Open-after: a document opens through the launcher; a program or script opens only
    // once the verification hook accepted it, a refused one is deleted; end-after asks
    // the application to end only for an entry that was received and accepted.
    void abreRecebido_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<int>("verificacao"); // 0 none, 1 refuses, 2 accepts
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("aberto");
        QTest::addColumn<bool>("fica");
        QTest::addColumn<int>("encerra");
        const QByteArray elf("\x7f" "ELF\x02\x01\x01", 7);
        // Rows: a document opens without any check. A script or a program with no check is "ERRO",
        // not opened, and kept. A refused program is deleted. An accepted program opens. Only rows
        // that open ask to end.
        QTest::newRow("documento") << "laudo.pdf" << QByteArray("%PDF-1.4") << 0 << "Recebido" << true << true << 1;
        QTest::newRow("script sem verificação") << "atualiza.sh" << QByteArray("#!/bin/sh\necho") << 0 << "ERRO" << false << true << 0;
        QTest::newRow("programa sem verificação") << "Quorvix" << elf << 0 << "ERRO" << false << true << 0;
        QTest::newRow("programa recusado") << "Quorvix" << elf << 1 << "ERRO" << false << false << 0;
        QTest::newRow("programa conferido") << "Quorvix" << elf << 2 << "Recebido" << true << true << 1;
    }
    void abreRecebido()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, conteudo);
        QFETCH(int, verificacao);
        QFETCH(QString, esperado);
        QFETCH(bool, aberto);
        QFETCH(bool, fica);
        QFETCH(int, encerra);
        QVERIFY(GravaArquivo(servidor->Pasta() + QStringLiteral("/versoes/") + nome, conteudo));
        TFormFtpEnviaRecebeArquivos tela;
        QStringList conferidos;
        if (verificacao)
            tela.DefineVerificacao([&](const QString &arquivo, const QString &n) {
                conferidos << n;
                // The hook receives the local path and the name. It accepts only when the received
                // bytes equal what the server had and the row says to accept.
                return LeArquivo(arquivo) == conteudo && verificacao == 2;
            });
        // Both flags are on: open after receiving, then ask to end.
        tela.AdicionaArquivo(QStringLiteral("Rec"), QStringLiteral("/versoes"), pastaLocal(), nome, true, true);
        tela.Iniciar();
        QCOMPARE(status(tela), QStringList{esperado});
        // The error text is empty exactly when the entry ends as "Recebido".
        QCOMPARE(tela.DbMemory()->Item(0).Erro.isEmpty(), esperado == QLatin1String("Recebido"));
        QCOMPARE(conferidos, verificacao ? QStringList{nome} : QStringList());
        QCOMPARE(!lancador->enderecos.isEmpty() || !lancador->programas.isEmpty(), aberto);
        QCOMPARE(QFileInfo::exists(pastaLocal() + nome), fica);
        QCOMPARE(encerramentos, encerra);
        // EncerramentoPedido must agree with whether the hook was called.
        QCOMPARE(tela.EncerramentoPedido(), encerra > 0);
    }

    // The FTP password (clear or scrambled) never reaches the error log, a message, the
    // status line, a launched program or the command line of a process.
    void senhaNuncaAparece()
    {
        // As "ADM" the defaults are tried after the stored password fails, so both passwords are
        // used. Both are wrong, which leaves exactly one message.
        sessao->Entra(1, -1, QStringLiteral("ADM"), QStringLiteral("Suporte"));
        ConexaoFtp padrao = conexao();
        padrao.senha = QStringLiteral("PadraoSecreto#1");
        padroes(padrao);
        ConexaoFtp errada = conexao();
        errada.senha = QStringLiteral("Secreta#2024");
        QVERIFY(GravaConexaoFtp(errada, db()));
        QStringList situacoes;
        {
            TFormFtpEnviaRecebeArquivos tela;
            // Collects every status text the client emits during the pass.
            connect(tela.Cliente(), &ClienteFtp::Situacao, this, [&](const QString &s) { situacoes << s; });
            tela.AdicionaArquivo(QStringLiteral("Rec"), QStringLiteral("/"), pastaLocal(), QStringLiteral("a.pdf"), true, false);
            tela.Iniciar();
            situacoes << tela.Situacao()->text() << tela.Cliente()->UltimoErro();
        }
        QCOMPARE(mensageiro->mensagens.size(), 1);
        // Statements that fail with the secrets as values: logged, without them.
        QVERIFY(ExecutaSql(QStringLiteral("drop table Parametros"), db()));
        QVERIFY(!GravaConexaoFtp(errada, db()));
        bool ok = true;
        ConexaoFtpDosParametros(db(), &ok);
        QVERIFY(!ok);
        QStringList log;
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select * from LogErroSistema")));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                log << q.value(i).toString();
        // At least one row for each of the two failed calls.
        QVERIFY(log.size() >= 2);
        QStringList argumentos;
        for (const QStringList &p : std::as_const(lancador->programas))
            argumentos << p;
        for (const QUrl &u : std::as_const(lancador->enderecos))
            argumentos << u.toString();
        // The server process's command line from /proc, with its arguments separated by NUL bytes,
        // read as one text.
        QFile linhaComando(QStringLiteral("/proc/%1/cmdline").arg(servidor->Pid()));
        QVERIFY(linhaComando.open(QIODevice::ReadOnly));
        argumentos << QString::fromUtf8(linhaComando.readAll());
        // Each of the three passwords, in clear and scrambled, is searched for in every message,
        // log field, status text, launched argument and command line gathered above.
        for (const QString &senha : {errada.senha, padrao.senha, servidor->Senha()}) {
            for (const QString &s : {senha, Embaralha(senha, true)}) {
                for (const QString &t : mensageiro->Textos() + log + situacoes + argumentos)
                    QVERIFY2(!t.contains(s), qPrintable(t));
            }
        }
    }
};

// Widgets are created, so this needs an application that supports them.
QTEST_MAIN(TestaTelaFtp)
#include "tst_tela_ftp.moc"
