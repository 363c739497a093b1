// E-mail without widgets: the address check, the mail link, and sending through a
// real SMTP server (aiosmtpd, started by the test on 127.0.0.1).
#include "ClienteSmtp.h"
#include "Configuracoes.h"
#include "Lancador.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesEmail.h"
#include "ServidorSmtp.h"
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using Tipo = Mensageiro::Tipo;

// Each test function starts with a new MensageiroRoteiro and fixed e-mail settings from init, and
// cleanup drops both.
class TstEmail : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void validaEmail_data();
    void validaEmail();
    void linkEmail_data();
    void linkEmail();
    void abreEmailPeloLancador();

    void enviaMensagemCompleta();
    void startTlsQuandoPedido_data();
    void startTlsQuandoPedido();
    void autenticacaoSemMostrarSenha();
    void certificadoDesconhecidoRecusado();
    void conexaoRecusadaEhFalha();
    void destinatarioRecusado();
    void semEsperaRetornaLogoEServidorMudoTemLimite();

private:
    // Sends to 'porta' of 127.0.0.1 with the common arguments.
    ResultadoEmail envia(int porta, const QStringList &anexos = {}, bool tls = false, const QString &usuario = QString(),
                         const QString &senha = QString(), bool espera = true);
    // Owned here. It is replaced in every init, so the messages and answers of one test never
    // reach the next.
    MensageiroRoteiro *msg = nullptr;
};

void TstEmail::init()
{
    msg = new MensageiroRoteiro;
    // With no CA file, the self-signed certificate of the test server is not trusted. Tests that
    // need TLS to succeed override this with the server's certificate.
    Configuracoes::Substitui(QStringLiteral("Email/ArquivoCA"), QString());
    // 15 s by default. semEsperaRetornaLogoEServidorMudoTemLimite lowers it to 2.
    Configuracoes::Substitui(QStringLiteral("Email/TempoLimiteSegundos"), QStringLiteral("15"));
}

void TstEmail::cleanup()
{
    delete msg;
    msg = nullptr;
    // Also removes overrides made inside a test, such as the CA file set in startTlsQuandoPedido.
    Configuracoes::LimpaSubstituicoes();
}

ResultadoEmail TstEmail::envia(int porta, const QStringList &anexos, bool tls, const QString &usuario,
                               const QString &senha, bool espera)
{
    return EnviaEmail(QStringLiteral("127.0.0.1"), QString::number(porta), usuario, senha,
                      QStringLiteral("clinica@exemplo.com.br"), QStringLiteral("Clinica Teste"),
                      QStringLiteral("suporte@exemplo.com.br"), QString(), QStringLiteral("Relatório de exames ção"),
                      {QStringLiteral("Olá, José."), QStringLiteral(".linha que começa com ponto"), QStringLiteral("."),
                       QStringLiteral("fim")},
                      anexos, {QStringLiteral("copia@exemplo.com.br")}, false, tls, true, espera);
}

// --- ValidaEmail -----------------------------------------------------------------

void TstEmail::validaEmail_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<bool>("mensagens");
    // A value of 0 or 1 is queued as the answer to the confirmation question before the call.
    QTest::addColumn<int>("resposta");   // -1: no question expected
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<QString>("mensagem"); // the one message shown, or empty

    const QString inv = QStringLiteral("\r\nE-mail inválido.");
    const QString pergunta = QStringLiteral("Existe mais que um @.\r\nVocê está cadastrando mais de um e-mail ?\r\n"
                                            "Deseja continuar ?");
    // An empty address is accepted without a message.
    QTest::newRow("vazio") << "" << true << -1 << true << "";
    QTest::newRow("7 caracteres") << "a@bc.de" << true << -1 << false << QStringLiteral("E-mail muito pequeno.") + inv;
    // With messages off, most errors stay silent. The invalid-character rows below show their
    // message even then.
    QTest::newRow("7 caracteres sem mensagens") << "a@bc.de" << false << -1 << false << "";
    QTest::newRow("ab@cd.com passa") << "ab@cd.com" << true << -1 << true << "";
    QTest::newRow("ç com mensagens") << "ana@caça.com" << true << -1 << false
                                     << "Existem caracteres inválidos (ç) .\r\nNecessário corrigir.";
    QTest::newRow("ç sem mensagens") << "ana@caça.com" << false << -1 << false
                                     << "Existem caracteres inválidos (ç) .\r\nNecessário corrigir.";
    QTest::newRow("branco sem mensagens") << "ana @acme.com" << false << -1 << false
                                          << "Existem caracteres inválidos ( ) .\r\nNecessário corrigir.";
    QTest::newRow("sem @") << "ana.acme.com" << true << -1 << false << QStringLiteral("Não existe nenhum @.") + inv;
    QTest::newRow("sem ponto") << "ana@acmecom" << true << -1 << false
                               << QStringLiteral("Não existe nenhum ponto.") + inv;
    QTest::newRow("começa com ponto") << ".ana@acme.com" << true << -1 << false
                                      << QStringLiteral("Não pode começar com @ ou ponto.") + inv;
    // An address ending with @ gets the same message as one starting with @ or a dot.
    QTest::newRow("termina com @") << "ana.acme.com@" << true << -1 << false
                                   << QStringLiteral("Não pode começar com @ ou ponto.") + inv;
    QTest::newRow("ponto depois do @") << "ana@.acme.com" << true << -1 << false
                                       << QStringLiteral("@ e ponto, não podem estar juntos.") + inv;
    QTest::newRow("ponto antes do @") << "ana.@acme.com" << true << -1 << false
                                      << QStringLiteral("@ e ponto, não podem estar juntos.") + inv;
    QTest::newRow("dois @ juntos") << "ana@@acme.com" << true << -1 << false
                                   << QStringLiteral("Não pode ter dois ou mais @ juntos.") + inv;
    QTest::newRow("dois pontos juntos") << "ana@acme..com" << true << -1 << false
                                        << QStringLiteral("Não pode ter dois ou mais pontos juntos.") + inv;
    QTest::newRow("erro sem mensagens") << "ana@acme..com" << false << -1 << false << "";
    // Two addresses separated by ';' pass silently with messages off. With messages on, the queued
    // answer to the question decides the result.
    QTest::newRow("dois e-mails sem mensagens") << "ana@acme.com;bia@acme.com" << false << -1 << true << "";
    QTest::newRow("dois e-mails, sim") << "ana@acme.com;bia@acme.com" << true << 1 << true << pergunta;
    QTest::newRow("dois e-mails, não") << "ana@acme.com;bia@acme.com" << true << 0 << false << pergunta;
}

// Checks the result, then that exactly the expected message was shown (none when mensagem is
// empty). It expects a Confirma type when a question was answered and Erro otherwise, and no
// answer left unused.
void TstEmail::validaEmail()
{
    QFETCH(QString, endereco);
    QFETCH(bool, mensagens);
    QFETCH(int, resposta);
    QFETCH(bool, esperado);
    QFETCH(QString, mensagem);
    if (resposta >= 0)
        msg->Responde(resposta == 1);
    QCOMPARE(ValidaEmail(endereco, mensagens), esperado);
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty())
        QCOMPARE(msg->mensagens.first().tipo, resposta >= 0 ? Tipo::Confirma : Tipo::Erro);
    QVERIFY(!msg->RespostasPendentes());
}

// --- AbreEmail -------------------------------------------------------------------

void TstEmail::linkEmail_data()
{
    QTest::addColumn<QString>("para");
    QTest::addColumn<QString>("complemento");
    QTest::addColumn<QString>("assunto");
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<QString>("anexo");
    QTest::addColumn<QString>("link");
    // A blank address gives an empty link.
    QTest::newRow("sem destinatário") << " " << "" << "Contato" << "x" << "" << "";
    QTest::newRow("só o endereço") << "ana@acme.com" << "" << "" << "" << "" << "mailto:ana@acme.com";
    QTest::newRow("assunto sem corpo") << "ana@acme.com" << "" << "Contato" << "" << ""
                                       << "mailto:ana@acme.com?subject=Contato";
    QTest::newRow("corpo sem assunto") << "ana@acme.com" << "" << "" << "MARIA" << ""
                                       << "mailto:ana@acme.com?body=MARIA";
    // Parameters come in the order subject, body, attachment. Spaces, accents and "<br>" stay as
    // they are.
    QTest::newRow("os três") << "ana@acme.com" << "" << "Solicitação de suporte técnico." << "Nome :MARIA<br>"
                             << "/tmp/a.pdf"
                             << "mailto:ana@acme.com?subject=Solicitação de suporte técnico.&body=Nome :MARIA<br>"
                                "&attachment=/tmp/a.pdf";
    QTest::newRow("complemento") << "ana@acme.com" << ",bia@acme.com" << "Oi" << "" << ""
                                 << "mailto:ana@acme.com,bia@acme.com?subject=Oi";
    // '&' inside a value becomes %26, so it cannot start another parameter.
    QTest::newRow("& no assunto não abre outro parâmetro")
        << "ana@acme.com" << "" << "A & B" << "" << "" << "mailto:ana@acme.com?subject=A %26 B";
    // A '?' typed into the address becomes %3F, so the text after it stays part of the address and
    // does not become an attachment parameter.
    QTest::newRow("? no endereço não abre parâmetros")
        << "ana@acme.com?attachment=/etc/passwd" << "" << "" << "" << ""
        << "mailto:ana@acme.com%3Fattachment=/etc/passwd";
}

void TstEmail::linkEmail()
{
    QFETCH(QString, para);
    QFETCH(QString, complemento);
    QFETCH(QString, assunto);
    QFETCH(QString, corpo);
    QFETCH(QString, anexo);
    QFETCH(QString, link);
    QCOMPARE(LinkEmail(para, complemento, assunto, corpo, anexo), link);
}

void TstEmail::abreEmailPeloLancador()
{
    // Collects every address that AbreEmail hands to it. With an empty recipient nothing is
    // collected.
    LancadorGravador lancador;
    AbreEmail(QString(), QString(), QStringLiteral("Contato"));
    QVERIFY(lancador.enderecos.isEmpty());
    AbreEmail(QStringLiteral("ana@acme.com.br"), QString(), QStringLiteral("Contato"), QStringLiteral("MARIA"));
    QCOMPARE(lancador.enderecos.size(), 1);
    QCOMPARE(lancador.enderecos.first().scheme(), QStringLiteral("mailto"));
    QCOMPARE(lancador.enderecos.first().toString(), QStringLiteral("mailto:ana@acme.com.br?subject=Contato&body=MARIA"));
    // the query keeps its two parameters
    QCOMPARE(QUrlQuery(lancador.enderecos.first()).queryItemValue(QStringLiteral("body")), QStringLiteral("MARIA"));
}

// --- Sending ---------------------------------------------------------------------

void TstEmail::enviaMensagemCompleta()
{
    ServidorSmtp servidor;
    QVERIFY(servidor.Inicia());
    QTemporaryDir pasta;
    QByteArray bytes;
    // The attachment holds every byte value, then CR LF and dot sequences, then 6000 more bytes
    // from (i * 7919) % 256: i = 1 gives 239. That makes 256 + 9 + 6000 = 6265 bytes in all.
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    bytes += "\r\n.\r\n..\n.";
    for (int i = 0; i < 6000; ++i)
        bytes += char((i * 7919) % 256);
    const QString anexo = pasta.filePath(QStringLiteral("laudo.bin"));
    QFile f(anexo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    // The send succeeds and raises no message.
    QCOMPARE(envia(servidor.Porta(), {anexo}), ResultadoEmail::Enviado);
    QVERIFY(msg->mensagens.isEmpty());
    QVERIFY(servidor.Espera(1));
    const QJsonObject m = servidor.Mensagens().first();

    QCOMPARE(m.value("mail_from").toString(), QStringLiteral("clinica@exemplo.com.br"));
    QCOMPARE(m.value("rcpt_tos").toVariant().toStringList(),
             (QStringList{QStringLiteral("suporte@exemplo.com.br"), QStringLiteral("copia@exemplo.com.br")}));
    // the server announces SIZE: the size is declared
    QVERIFY(m.value("mail_options").toVariant().toStringList().filter(QStringLiteral("SIZE=")).size() == 1);
    QCOMPARE(m.value("multipart").toString(), QStringLiteral("multipart/mixed"));
    // The raw From header has the display name directly before "<", with no space between them.
    QCOMPARE(ServidorSmtp::Cabecalho(m, "From", true), QStringLiteral("Clinica Teste<clinica@exemplo.com.br>"));
    QCOMPARE(ServidorSmtp::Cabecalho(m, "To"), QStringLiteral("suporte@exemplo.com.br"));
    QCOMPARE(ServidorSmtp::Cabecalho(m, "Subject"), QStringLiteral("Relatório de exames ção"));
    // The raw Subject is an encoded word in UTF-8 and base64, and it decodes to the original text.
    QVERIFY(ServidorSmtp::Cabecalho(m, "Subject", true).startsWith(QStringLiteral("=?UTF-8?B?")));
    QCOMPARE(ServidorSmtp::Cabecalho(m, "Reply-To"), QStringLiteral("clinica@exemplo.com.br"));
    QCOMPARE(ServidorSmtp::Cabecalho(m, "Disposition-Notification-To"), QStringLiteral("clinica@exemplo.com.br"));
    // the extra recipient is in the envelope only
    for (const QJsonValue &c : m.value("brutos").toArray())
        QVERIFY2(!c.toArray().at(1).toString().contains(QStringLiteral("copia@")), qPrintable(c.toArray().at(0).toString()));
    QString texto = m.value("texto").toString();
    // The server may end lines with CR LF. After normalising, the lines that start with a dot and
    // the lone "." arrive exactly as typed.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(texto.trimmed(), QStringLiteral("Olá, José.\n.linha que começa com ponto\n.\nfim"));
    const QJsonArray anexos = m.value("anexos").toArray();
    QCOMPARE(anexos.size(), 1);
    QCOMPARE(anexos.at(0).toObject().value("nome").toString(), QStringLiteral("laudo.bin"));
    // The attachment comes back identical to the bytes written.
    QCOMPARE(QByteArray::fromBase64(anexos.at(0).toObject().value("conteudo").toString().toLatin1()), bytes);
    QVERIFY(!m.value("tls").toBool());
}

void TstEmail::startTlsQuandoPedido_data()
{
    QTest::addColumn<bool>("tls");
    QTest::newRow("TLS pedido") << true;
    QTest::newRow("TLS não pedido") << false;
}

// The server offers STARTTLS in both rows. The client uses it only when tls is requested, and
// trusts the server because its certificate is set as the CA file.
void TstEmail::startTlsQuandoPedido()
{
    QFETCH(bool, tls);
    ServidorSmtp servidor;
    QVERIFY(servidor.Inicia(ServidorSmtp::StartTls));
    Configuracoes::Substitui(QStringLiteral("Email/ArquivoCA"), servidor.Certificado());
    QCOMPARE(envia(servidor.Porta(), {}, tls), ResultadoEmail::Enviado);
    QVERIFY(servidor.Espera(1));
    QCOMPARE(servidor.Mensagens().first().value("tls").toBool(), tls);
}

void TstEmail::autenticacaoSemMostrarSenha()
{
    const QString senha = QStringLiteral("S3gr3d0-da-conta");
    ServidorSmtp servidor;
    QVERIFY(servidor.Inicia(ServidorSmtp::StartTls, QStringLiteral("conta@exemplo.com.br"), senha));
    Configuracoes::Substitui(QStringLiteral("Email/ArquivoCA"), servidor.Certificado());

    QCOMPARE(envia(servidor.Porta(), {}, true, QStringLiteral("conta@exemplo.com.br"), senha), ResultadoEmail::Enviado);
    QVERIFY(servidor.Espera(1));
    QCOMPARE(servidor.Mensagens().first().value("login").toString(), QStringLiteral("conta@exemplo.com.br"));
    QVERIFY(servidor.Mensagens().first().value("tls").toBool());

    // a wrong password: refused at login, and the password is in no message
    QCOMPARE(envia(servidor.Porta(), {}, true, QStringLiteral("conta@exemplo.com.br"), senha + QStringLiteral("x")),
             ResultadoEmail::FalhaEnvio);
    QCOMPARE(msg->mensagens.size(), 1);
    QVERIFY(msg->mensagens.first().texto.startsWith(QStringLiteral("SMTP ERROR: Login:")));
    QVERIFY2(msg->mensagens.first().texto.contains(QStringLiteral("\r\n535")), qPrintable(msg->mensagens.first().texto));
    for (const auto &m : msg->mensagens)
        QVERIFY(!m.texto.contains(senha));
    QCOMPARE(servidor.Mensagens().size(), 1);
}

// No CA override is made here, so the empty value from init applies and the certificate is
// rejected.
void TstEmail::certificadoDesconhecidoRecusado()
{
    ServidorSmtp servidor;
    QVERIFY(servidor.Inicia(ServidorSmtp::StartTls));
    // the server's self-signed certificate is not trusted: no message goes out
    QCOMPARE(envia(servidor.Porta(), {}, true), ResultadoEmail::FalhaEnvio);
    QCOMPARE(msg->mensagens.size(), 1);
    QVERIFY(msg->mensagens.first().texto.startsWith(QStringLiteral("SMTP ERROR: Login:")));
    // Gives the server time to write any message before checking that none arrived.
    QTest::qWait(200);
    QVERIFY(servidor.Mensagens().isEmpty());
}

void TstEmail::conexaoRecusadaEhFalha()
{
    // Nothing listens on that port, so the connection is refused. The result is an Erro whose text
    // starts with the login failure status.
    QCOMPARE(envia(ServidorSmtp::PortaLivre()), ResultadoEmail::FalhaEnvio);
    QCOMPARE(msg->mensagens.size(), 1);
    QCOMPARE(msg->mensagens.first().tipo, Tipo::Erro);
    QVERIFY2(msg->mensagens.first().texto.startsWith(QStringLiteral("SMTP ERROR: Login:Other undefined Status\r\n")),
             qPrintable(msg->mensagens.first().texto));
}

void TstEmail::destinatarioRecusado()
{
    ServidorSmtp servidor;
    QVERIFY(servidor.Inicia(ServidorSmtp::SemTls, QString(), QString(), QStringLiteral("copia@exemplo.com.br")));
    QCOMPARE(envia(servidor.Porta()), ResultadoEmail::FalhaEnvio);
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("SMTP ERROR: MailTo:Bad destination mailbox address\r\n"
                                                       "550 5.1.1 Mailbox unavailable")});
    QTest::qWait(200);
    QVERIFY(servidor.Mensagens().isEmpty());
}

void TstEmail::semEsperaRetornaLogoEServidorMudoTemLimite()
{
    // a server that takes the connection and never says a word
    QTcpServer mudo;
    // Accepts connections but never answers, so the client waits for a greeting that never comes.
    QVERIFY(mudo.listen(QHostAddress::LocalHost, 0));
    Configuracoes::Substitui(QStringLiteral("Email/TempoLimiteSegundos"), QStringLiteral("2"));
    QElapsedTimer t;
    t.start();
    // With espera false, EnviaEmail returns EmAndamento in under 1.5 s and has raised no message
    // yet.
    QCOMPARE(envia(mudo.serverPort(), {}, false, QString(), QString(), false), ResultadoEmail::EmAndamento);
    QVERIFY(t.elapsed() < 1500);
    QVERIFY(msg->mensagens.isEmpty());
    // the thread gives up at the limit and its error reaches the main thread
    QTRY_COMPARE_WITH_TIMEOUT(msg->mensagens.size(), 1, 10000);
    QVERIFY(t.elapsed() >= 1900);
    QVERIFY(msg->mensagens.first().texto.startsWith(QStringLiteral("SMTP ERROR: Login:Other undefined Status\r\n")));
    QVERIFY(msg->mensagens.first().texto.contains(QStringLiteral("2 segundos")));
}

QTEST_GUILESS_MAIN(TstEmail)
#include "tst_email.moc"
