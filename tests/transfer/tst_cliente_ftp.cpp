// The FTP client against a real server (pyftpdlib on 127.0.0.1), and the plain rules
// of the transfer: listing lines, rate.
#include "ClienteFtp.h"
#include "Configuracoes.h"
#include "RegrasFtp.h"
#include "ServidorFtpTeste.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// Each slot starts its own server and temporary folder, so no state carries from one slot to the
// next; the static helpers only build inputs and read results.
class TestaClienteFtp : public QObject
{
    Q_OBJECT

    static ConexaoFtp conexaoDe(const ServidorFtpTeste &s)
    {
        // Copies everything from the running server, including its CA certificate, so the client
        // can verify the test server when it offers TLS; slots that need a different connection
        // take this one and overwrite a single field.
        ConexaoFtp c;
        c.servidor = s.Endereco();
        c.porta = s.Porta();
        c.usuario = s.Usuario();
        c.senha = s.Senha();
        c.certificadoCA = s.Certificado();
        return c;
    }
    static QByteArray aleatorio(qint64 tamanho)
    {
        // Left uninitialized because the loop below writes every byte.
        QByteArray b(tamanho, Qt::Uninitialized);
        // The fixed seed gives the same bytes on every run, so a failed comparison can be
        // reproduced. The bytes still vary enough that a transfer that lost or reordered blocks
        // would not match.
        QRandomGenerator gerador(42);
        for (qint64 i = 0; i < tamanho; i += 4) {
            const quint32 v = gerador.generate();
            // Copies four bytes, or only what is left at the tail. For 300*1024+7 = 307207 bytes,
            // the last pass has i = 307204 and copies 3 bytes, so the write stays inside the
            // buffer.
            memcpy(b.data() + i, &v, size_t(qMin<qint64>(4, tamanho - i)));
        }
        return b;
    }
    // Unlike GravaArquivo, it does not create parent folders, so the folder must already exist. It
    // gives false when the open fails or the write is short.
    static bool grava(const QString &arquivo, const QByteArray &conteudo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
    }
    static QByteArray le(const QString &arquivo)
    {
        // A file that cannot be opened reads as an empty array. That is why the checks compare
        // against content that is never empty.
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // The rows fix the rule. The name is everything after the eighth field, where blanks and tabs
    // both separate fields. Leading blanks are ignored, runs of blanks inside the name are kept,
    // and a link keeps its " -> alvo" part. A line whose first word starts with "total" in any
    // case, or a line with only eight fields, gives an empty name.
    void nomeDaLinha_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("nome");
        QTest::newRow("arquivo") << "-rw-r--r--   1 root     root         3 Dec 16 22:36 x.txt" << "x.txt";
        QTest::newRow("nome com brancos")
            << "-rw-r--r-- 1 ftp ftp 1024 Mar 14  2019 Qvx   nova  versao.exe" << "Qvx   nova  versao.exe";
        QTest::newRow("brancos à frente") << "   drwxr-xr-x 2 u g 4096 Jan 01 10:00 pasta" << "pasta";
        QTest::newRow("tabulações") << "-rw-r--r--\t1\tu\tg\t5\tJan\t1\t10:00\ta.bin" << "a.bin";
        QTest::newRow("total") << "total 12" << "";
        QTest::newRow("TOTAL maiúsculo") << "TOTAL 12 a b c d e f g" << "";
        QTest::newRow("Totalizador também") << "Totalizador 1 2 3 4 5 6 7 nome" << "";
        QTest::newRow("só oito campos") << "-rw-r--r-- 1 u g 5 Jan 1 10:00" << "";
        QTest::newRow("vazia") << "" << "";
        QTest::newRow("link") << "lrwxrwxrwx 1 u g 4 Jan 1 10:00 atalho -> alvo" << "atalho -> alvo";
    }
    void nomeDaLinha()
    {
        QFETCH(QString, linha);
        QFETCH(QString, nome);
        QCOMPARE(NomeDaLinhaLista(linha), nome);
    }

    // The expected values show bytes over milliseconds, with 1 KB = 1024 bytes: 2048 bytes in 1000
    // ms is 2.0, and 1536 in 500 ms is 3.0. A time of zero gives 0 instead of dividing by zero.
    void taxa()
    {
        QCOMPARE(TaxaKBs(2048, 1000), 2.0);
        QCOMPARE(TaxaKBs(1536, 500), 3.0);
        QCOMPARE(TaxaKBs(1000, 0), 0.0);
        // With the Brazilian locale, FormataTaxa writes a comma and two decimals: 1536 bytes in
        // 1000 ms is 1.5, shown as "1,50 KB/s". The C locale is set back afterwards so later slots
        // format as before.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QCOMPARE(FormataTaxa(TaxaKBs(1536, 1000)), QStringLiteral("1,50 KB/s"));
        QCOMPARE(FormataTaxa(0), QStringLiteral("0,00 KB/s"));
        QLocale::setDefault(QLocale::c());
    }

    void pastaDaInstalacao()
    {
        // The expected folder shows what PastaDaInstalacao does. ASCII letters and digits stay,
        // while every other character of the identifier (accented letters, the slash, the space)
        // becomes "_". The result is appended to the base without doubling its slash.
        Configuracoes::Substitui(QStringLiteral("Instalacao/Identificador"), QStringLiteral("Clínica São/José 2"));
        QCOMPARE(PastaDaInstalacao(QStringLiteral("/BkpClientes/")), QStringLiteral("/BkpClientes/Cl_nica_S_o_Jos__2"));
        // Clears the override so later slots read the real settings.
        Configuracoes::LimpaSubstituicoes();
    }

    // Send into a folder that does not exist yet (created), list it, receive it back.
    void enviaERecebe()
    {
        ServidorFtpTeste servidor;
        QVERIFY2(servidor.Inicia(), qPrintable(servidor.Erro()));
        QTemporaryDir local;
        // 7 bytes past a multiple of 1024, so both aleatorio and the transfer have to handle a
        // short last piece.
        const QByteArray conteudo = aleatorio(300 * 1024 + 7);
        QVERIFY(grava(local.filePath(QStringLiteral("origem.bin")), conteudo));

        ClienteFtp cliente;
        cliente.Configura(conexaoDe(servidor));
        QList<qint64> feitos;
        // Keeps every progress value, so the test can check that the last report covers the whole
        // file.
        connect(&cliente, &ClienteFtp::Progresso, this, [&](qint64 f, qint64, double) { feitos << f; });
        QVERIFY2(cliente.Conecta(), qPrintable(cliente.UltimoErro()));
        // Changing into a folder that does not exist fails and leaves the current folder at the
        // root.
        QVERIFY(!cliente.MudaPasta(QStringLiteral("/envios/clinica")));
        QCOMPARE(cliente.PastaAtual(), QStringLiteral("/"));
        // Neither /envios nor /envios/clinica exists yet, so one CriaPasta call has to create both
        // levels.
        QVERIFY2(cliente.CriaPasta(QStringLiteral("/envios/clinica")), qPrintable(cliente.UltimoErro()));
        QVERIFY2(cliente.MudaPasta(QStringLiteral("/envios/clinica")), qPrintable(cliente.UltimoErro()));
        // An empty remote folder means the current folder set by MudaPasta. The remote name
        // contains a space.
        QVERIFY2(cliente.Envia(local.filePath(QStringLiteral("origem.bin")), QString(), QStringLiteral("Bkp FTP.qvx")),
                 qPrintable(cliente.UltimoErro()));
        // The result is read straight from the server's disk, not through the client, so a fault
        // in receiving cannot hide a fault in sending.
        QCOMPARE(le(servidor.Pasta() + QStringLiteral("/envios/clinica/Bkp FTP.qvx")), conteudo);
        QVERIFY(!feitos.isEmpty());
        QCOMPARE(feitos.last(), qint64(conteudo.size()));

        // Sent again: replaced, and no temporary file stays behind.
        QVERIFY(grava(local.filePath(QStringLiteral("origem.bin")), "novo"));
        // This time the remote folder is passed explicitly instead of relying on the current
        // folder.
        QVERIFY(cliente.Envia(local.filePath(QStringLiteral("origem.bin")), QStringLiteral("/envios/clinica"),
                              QStringLiteral("Bkp FTP.qvx")));
        QCOMPARE(le(servidor.Pasta() + QStringLiteral("/envios/clinica/Bkp FTP.qvx")), QByteArray("novo"));
        // Exactly one file remains in the folder, so the replaced upload left no other name beside
        // it.
        QCOMPARE(QDir(servidor.Pasta() + QStringLiteral("/envios/clinica")).entryList(QDir::Files),
                 QStringList{QStringLiteral("Bkp FTP.qvx")});

        bool ok = false;
        // The raw listing lines are turned into names with the same NomeDaLinhaLista checked
        // above. On failure, the lines themselves are printed.
        const QStringList linhas = cliente.ListaDetalhada(QStringLiteral("/envios"), &ok);
        QVERIFY(ok);
        QStringList nomes;
        for (const QString &l : linhas)
            nomes << NomeDaLinhaLista(l);
        QVERIFY2(nomes.contains(QStringLiteral("clinica")), qPrintable(linhas.join('\n')));
        // 4 is the size of "novo", so Tamanho reports the replaced content, not the first upload.
        QCOMPARE(cliente.Tamanho(QStringLiteral("/envios/clinica"), QStringLiteral("Bkp FTP.qvx")), qint64(4));

        QVERIFY(grava(servidor.Pasta() + QStringLiteral("/grande.bin"), conteudo));
        // An older local file with different content must be overwritten by the receive.
        QVERIFY(grava(local.filePath(QStringLiteral("recebido.bin")), "antigo"));
        QVERIFY2(cliente.Recebe(QStringLiteral("/"), QStringLiteral("grande.bin"), local.filePath(QStringLiteral("recebido.bin"))),
                 qPrintable(cliente.UltimoErro()));
        QCOMPARE(le(local.filePath(QStringLiteral("recebido.bin"))), conteudo);

        // A file the server does not have: false, and the local file is untouched.
        QVERIFY(!cliente.Recebe(QStringLiteral("/"), QStringLiteral("nao-existe.bin"), local.filePath(QStringLiteral("recebido.bin"))));
        QVERIFY(!cliente.UltimoErro().isEmpty());
        // After the failed receive, the local file still holds what the previous receive wrote.
        QCOMPARE(le(local.filePath(QStringLiteral("recebido.bin"))), conteudo);
        cliente.Desconecta();
        QVERIFY(!cliente.Conectado());
    }

    void senhaRecusada()
    {
        ServidorFtpTeste servidor;
        QVERIFY2(servidor.Inicia(), qPrintable(servidor.Erro()));
        ClienteFtp cliente;
        ConexaoFtp c = conexaoDe(servidor);
        c.senha = QStringLiteral("Errada#123");
        cliente.Configura(c);
        // The wrong password makes Conecta fail and leaves the client disconnected. The message is
        // fixed text and must not echo the password.
        QVERIFY(!cliente.Conecta());
        QVERIFY(!cliente.Conectado());
        QCOMPARE(cliente.UltimoErro(), QStringLiteral("Usuário ou senha recusados pelo servidor FTP. (código 67)"));
        QVERIFY(!cliente.UltimoErro().contains(c.senha));
    }

    // The server dies in the middle of a transfer: the call fails, the remote file keeps
    // its previous content (send) and the local file is not written (receive).
    void servidorCaiNoMeio_data()
    {
        QTest::addColumn<bool>("enviando");
        QTest::newRow("envio") << true;
        QTest::newRow("recebimento") << false;
    }
    void servidorCaiNoMeio()
    {
        QFETCH(bool, enviando);
        ServidorFtpTeste servidor;
        QVERIFY2(servidor.Inicia(), qPrintable(servidor.Erro()));
        QTemporaryDir local;
        // 64 MiB keeps the transfer going long enough for a progress report with 0 < feitos <
        // total to arrive before it ends.
        const QByteArray grande = aleatorio(64 * 1024 * 1024);
        const QString arquivoLocal = local.filePath(QStringLiteral("grande.bin"));
        const QString remoto = servidor.Pasta() + QStringLiteral("/grande.bin");
        QVERIFY(grava(enviando ? arquivoLocal : remoto, grande));
        // The destination already holds "anterior", so the final comparison can tell whether a
        // partial file replaced it.
        QVERIFY(grava(enviando ? remoto : arquivoLocal, "anterior"));

        ClienteFtp cliente;
        cliente.Configura(conexaoDe(servidor));
        QVERIFY(cliente.Conecta());
        bool morto = false;
        // The same check as MataNoMeio, written inline. The flag makes the server die only once,
        // at the first report taken mid-transfer.
        connect(&cliente, &ClienteFtp::Progresso, this, [&](qint64 feitos, qint64 total, double) {
            if (!morto && feitos > 0 && feitos < total) {
                morto = true;
                servidor.Mata();
            }
        });
        const bool ok = enviando ? cliente.Envia(arquivoLocal, QStringLiteral("/"), QStringLiteral("grande.bin"))
                                 : cliente.Recebe(QStringLiteral("/"), QStringLiteral("grande.bin"), arquivoLocal);
        // morto shows the server really died during the transfer, so the failure checked next
        // comes from that and not from something else.
        QVERIFY(morto);
        QVERIFY(!ok);
        QVERIFY(!cliente.UltimoErro().isEmpty());
        // Losing the server leaves the client disconnected, not in a half-open state.
        QVERIFY(!cliente.Conectado());
        QCOMPARE(le(enviando ? remoto : arquivoLocal), QByteArray("anterior"));
    }

    // A server that offers (and requires) TLS: the client uses it without being told.
    // Required by the installation, a server without TLS is refused.
    void tls()
    {
        // The true argument gives a server that offers and requires TLS; its certificate must
        // exist for conexaoDe to pass it on.
        ServidorFtpTeste seguro(true);
        QVERIFY2(seguro.Inicia(), qPrintable(seguro.Erro()));
        QVERIFY(!seguro.Certificado().isEmpty());
        QTemporaryDir local;
        QVERIFY(grava(local.filePath(QStringLiteral("a.txt")), "conteudo"));
        ClienteFtp cliente;
        cliente.Configura(conexaoDe(seguro));
        // The connection carries no TLS option, so success here means the client chose TLS because
        // the server offered it.
        QVERIFY2(cliente.Conecta(), qPrintable(cliente.UltimoErro()));
        QVERIFY2(cliente.Envia(local.filePath(QStringLiteral("a.txt")), QStringLiteral("/"), QStringLiteral("a.txt")),
                 qPrintable(cliente.UltimoErro()));
        QCOMPARE(le(seguro.Pasta() + QStringLiteral("/a.txt")), QByteArray("conteudo"));
        QVERIFY(cliente.Recebe(QStringLiteral("/"), QStringLiteral("a.txt"), local.filePath(QStringLiteral("b.txt"))));
        QCOMPARE(le(local.filePath(QStringLiteral("b.txt"))), QByteArray("conteudo"));

        // Without trusting its certificate the TLS server is refused (never unverified).
        ConexaoFtp semCa = conexaoDe(seguro);
        // With no CA certificate the connection must fail instead of going on without
        // verification.
        semCa.certificadoCA.clear();
        cliente.Configura(semCa);
        QVERIFY(!cliente.Conecta());

        ServidorFtpTeste aberto;
        QVERIFY2(aberto.Inicia(), qPrintable(aberto.Erro()));
        ConexaoFtp exige = conexaoDe(aberto);
        // The plain server is refused while TLS is required. Clearing the option then lets the
        // same server connect, which shows the refusal came from the requirement alone.
        exige.exigeTls = true;
        cliente.Configura(exige);
        QVERIFY(!cliente.Conecta());
        QVERIFY2(cliente.UltimoErro().startsWith(QStringLiteral("O servidor FTP não oferece conexão segura")),
                 qPrintable(cliente.UltimoErro()));
        exige.exigeTls = false;
        cliente.Configura(exige);
        QVERIFY(cliente.Conecta());
    }
};

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(TestaClienteFtp)
#include "tst_cliente_ftp.moc"
