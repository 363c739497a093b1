// The support request screen: its presets, its checks in order, and a request sent
// through a real SMTP server with implicit TLS and a login (aiosmtpd, started here).
#include "Configuracoes.h"
#include "MensageiroRoteiro.h"
#include "ServidorSmtp.h"
#include "Sessao.h"
#include "SessaoTeste.h"
#include "Sistema.h"
#include "TFormEmailSuporte.h"
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using Tipo = Mensageiro::Tipo;

namespace {
// The account password that conta() writes into the settings and the test server demands at login;
// both send tests check that no text shown to the user contains it.
const QString senhaConta = QStringLiteral("Conta#Secreta-465");
// The fixed text the screen shows after a failed send, expected second, after the SMTP error
// itself.
const QString falhaTela = QStringLiteral("Erro ao enviar e-mail, tente novamente.\r\nSe o problema persistir entre em "
                                         "contato conosco atráves dos outros canais de atendimento.");
}

// Qt Test calls init before and cleanup after every slot, so each test starts with a fresh
// messenger, session, setting overrides and screen.
class TstEmailSuporte : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void campos();
    void conferencias_data();
    void conferencias();
    void deixarEmailValida();
    void enviaAoSuporte();
    void falhaDoServidorNaoDizEnviado();

private:
    QLineEdit *edit(const char *nome) { return tela->findChild<QLineEdit *>(QString::fromLatin1(nome)); }
    void preenche(const QString &nome, const QString &empresa, const QString &telefone, const QString &email);
    // Writes every setting the support send reads: local server, the given port, login, sender,
    // support recipient and a 15-second limit. cleanup undoes them all.
    void conta(int porta);
    MensageiroRoteiro *msg = nullptr;
    SessaoTeste *sessao = nullptr;
    TFormEmailSuporte *tela = nullptr;
};

// The messenger, session and settings exist before the screen is built; campos expects the name
// field already filled from the logged-in user.
void TstEmailSuporte::init()
{
    msg = new MensageiroRoteiro;
    sessao = new SessaoTeste;
    sessao->Entra(7, -1, QStringLiteral("ANA"), QStringLiteral("Ana Souza"));
    // A free port with nothing listening, so any send in a test that starts no server ends in an
    // SMTP error.
    conta(ServidorSmtp::PortaLivre());
    tela = new TFormEmailSuporte;
    tela->show();
    // Waiting for exposure lets the focus and visibility checks see a real shown window.
    QVERIFY(QTest::qWaitForWindowExposed(tela));
}

void TstEmailSuporte::cleanup()
{
    // The screen goes first, while the session and messenger it may use still exist.
    delete tela;
    tela = nullptr;
    delete sessao;
    sessao = nullptr;
    delete msg;
    msg = nullptr;
    // Drops every override so the next test begins from conta() again.
    Configuracoes::LimpaSubstituicoes();
}

void TstEmailSuporte::conta(int porta)
{
    Configuracoes::Substitui(QStringLiteral("EmailSuporte/Servidor"), QStringLiteral("127.0.0.1"));
    Configuracoes::Substitui(QStringLiteral("EmailSuporte/Porta"), QString::number(porta));
    Configuracoes::Substitui(QStringLiteral("EmailSuporte/Conta"), QStringLiteral("envio@fabricante.com.br"));
    Configuracoes::Substitui(QStringLiteral("EmailSuporte/Senha"), senhaConta);
    Configuracoes::Substitui(QStringLiteral("EmailSuporte/Remetente"), QStringLiteral("envio@fabricante.com.br"));
    Configuracoes::Substitui(QStringLiteral("Enderecos/EmailSuporte"), QStringLiteral("suporte@fabricante.com.br"));
    Configuracoes::Substitui(QStringLiteral("Email/TempoLimiteSegundos"), QStringLiteral("15"));
}

void TstEmailSuporte::preenche(const QString &nome, const QString &empresa, const QString &telefone,
                               const QString &email)
{
    edit("edNome")->setText(nome);
    edit("edEmpresa")->setText(empresa);
    edit("edTelefone")->setText(telefone);
    edit("edEmail")->setText(email);
}

void TstEmailSuporte::campos()
{
    QCOMPARE(tela->objectName(), QStringLiteral("FormEmailSuporte"));
    QCOMPARE(tela->windowTitle(), QStringLiteral("Solicitação de suporte via e-mail"));
    QCOMPARE(edit("edNome")->text(), QStringLiteral("Ana Souza"));
    QCOMPARE(edit("edAssunto")->text(), QStringLiteral("Solicitação de suporte técnico"));
    QCOMPARE(tela->findChild<QPlainTextEdit *>(QStringLiteral("mmMensagem"))->toPlainText(),
             QStringLiteral("Solicito suporte técnico sobre os assuntos abaixo relacionados:\n\n"));
    QVERIFY(!tela->findChild<QLabel *>(QStringLiteral("lblEnviando"))->isVisible());
    QCOMPARE(tela->findChild<QPushButton *>(QStringLiteral("btnEnviar"))->text(), QStringLiteral("ENVIAR"));
    // company in capitals, e-mail in small letters, whatever is typed
    QTest::keyClicks(edit("edEmpresa"), QStringLiteral("Acme ltda"));
    QCOMPARE(edit("edEmpresa")->text(), QStringLiteral("ACME LTDA"));
    QTest::keyClicks(edit("edEmail"), QStringLiteral("Ana@Acme.COM"));
    QCOMPARE(edit("edEmail")->text(), QStringLiteral("ana@acme.com"));
    // the telephone: two digits in parentheses, then the number's digits
    edit("edTelefone")->setFocus();
    // The cursor goes to the start so the typed digits fill the telephone from its first position:
    // "11987654321" becomes "(11)987654321".
    edit("edTelefone")->home(false);
    QTest::keyClicks(edit("edTelefone"), QStringLiteral("11987654321"));
    QCOMPARE(edit("edTelefone")->text(), QStringLiteral("(11)987654321"));
}

// Each row gives the four fields, the messages expected in order and the object name of the widget
// that must hold focus after the stopped send.
void TstEmailSuporte::conferencias_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("foco");
    const QString fim = QStringLiteral(" para que possamos responder sua solicitação.");
    // A name of one space counts as missing.
    QTest::newRow("nome") << " " << "ACME" << "1133334444" << "ana@acme.com"
                          << QStringList{QStringLiteral("Informe seu Nome") + fim} << "edNome";
    QTest::newRow("empresa") << "Ana" << "" << "1133334444" << "ana@acme.com"
                             << QStringList{QStringLiteral("Informe a Empresa") + fim} << "edEmpresa";
    // Nine digits are too few for the telephone.
    QTest::newRow("telefone de 9 dígitos") << "Ana" << "ACME" << "113333444" << "ana@acme.com"
                                           << QStringList{QStringLiteral("Informe seu Telefone") + fim} << "edTelefone";
    QTest::newRow("e-mail") << "Ana" << "ACME" << "1133334444" << ""
                            << QStringList{QStringLiteral("Informe seu e-mail") + fim} << "edEmail";
    // An address with no dot after the "@" stops the send and focuses the field without adding any
    // message.
    QTest::newRow("e-mail inválido, sem mensagem") << "Ana" << "ACME" << "1133334444" << "ana@acmecom"
                                                   << QStringList() << "edEmail";
    // An address with "ç" gets its own message instead of the generic one.
    QTest::newRow("e-mail com ç") << "Ana" << "ACME" << "1133334444" << "ana@caça.com"
                                  << QStringList{QStringLiteral("Existem caracteres inválidos (ç) .\r\nNecessário corrigir.")}
                                  << "edEmail";
}

void TstEmailSuporte::conferencias()
{
    QFETCH(QString, nome);
    QFETCH(QString, empresa);
    QFETCH(QString, telefone);
    QFETCH(QString, email);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, foco);
    preenche(nome, empresa, telefone, email);
    // Envia is called directly; every row stops at a check, so no SMTP error may join the expected
    // messages.
    tela->Envia();
    // nothing was sent: the account points at a port where nothing listens, so an
    // attempt would have added its SMTP error
    QCOMPARE(msg->Textos(), mensagens);
    // With no focused widget, an empty name is compared, which matches no row's expected field.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
    // A stopped check leaves the send button usable.
    QVERIFY(tela->findChild<QPushButton *>(QStringLiteral("btnEnviar"))->isEnabled());
}

void TstEmailSuporte::deixarEmailValida()
{
    edit("edEmail")->setFocus();
    QTest::keyClicks(edit("edEmail"), QStringLiteral("ana@acme"));
    // Moving focus away is what runs the e-mail check; an address without any dot gives one
    // error-type message.
    edit("edAssunto")->setFocus();
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Não existe nenhum ponto.\r\nE-mail inválido.")});
    QCOMPARE(msg->mensagens.first().tipo, Tipo::Erro);
}

void TstEmailSuporte::enviaAoSuporte()
{
    ServidorSmtp servidor;
    // Starts aiosmtpd with implicit TLS, requiring a login with the same account and password that
    // conta() writes.
    QVERIFY(servidor.Inicia(ServidorSmtp::TlsImplicito, QStringLiteral("envio@fabricante.com.br"), senhaConta));
    // The port now points at the live server, and the CA file setting at its certificate.
    conta(servidor.Porta());
    Configuracoes::Substitui(QStringLiteral("Email/ArquivoCA"), servidor.Certificado());
    // two addresses joined by ";" pass the check: each gets its own copy
    preenche(QStringLiteral("Ana Souza"), QStringLiteral("ACME"), QStringLiteral("11987654321"),
             QStringLiteral("ana@acme.com;bia@acme.com"));
    tela->findChild<QPlainTextEdit *>(QStringLiteral("mmMensagem"))
        ->setPlainText(QStringLiteral("Solicito suporte técnico sobre os assuntos abaixo relacionados:\n\nA agenda não abre."));
    bool rotuloVisto = false;
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, this, [&] {
        auto *b = tela->findChild<QPushButton *>(QStringLiteral("btnEnviar"));
        if (tela->findChild<QLabel *>(QStringLiteral("lblEnviando"))->isVisible() && !b->isEnabled())
            rotuloVisto = true;
    });
    // The timer fires every 5 ms only while click() keeps the event loop running, so rotuloVisto
    // proves the label was shown and the button disabled during the send.
    vigia.start(5);
    tela->findChild<QPushButton *>(QStringLiteral("btnEnviar"))->click();
    // Stopped once click() returns, that is, after the send has finished.
    vigia.stop();

    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("E-mail enviado.")});
    QVERIFY(rotuloVisto);   // the screen stayed alive during the wait
    QVERIFY(!tela->findChild<QLabel *>(QStringLiteral("lblEnviando"))->isVisible());
    QVERIFY(tela->findChild<QPushButton *>(QStringLiteral("btnEnviar"))->isEnabled());
    // Waits for the server to record one message before reading it.
    QVERIFY(servidor.Espera(1));
    const QJsonObject m = servidor.Mensagens().first();
    QVERIFY(m.value("tls").toBool());
    QCOMPARE(m.value("login").toString(), QStringLiteral("envio@fabricante.com.br"));
    QCOMPARE(m.value("mail_from").toString(), QStringLiteral("envio@fabricante.com.br"));
    // The support address comes first, then each address typed, split at ";".
    QCOMPARE(m.value("rcpt_tos").toVariant().toStringList(),
             (QStringList{QStringLiteral("suporte@fabricante.com.br"), QStringLiteral("ana@acme.com"),
                          QStringLiteral("bia@acme.com")}));
    // From shows the typed name with the sender account, while Reply-To carries the requester's
    // addresses.
    QCOMPARE(ServidorSmtp::Cabecalho(m, "From", true), QStringLiteral("Ana Souza<envio@fabricante.com.br>"));
    QCOMPARE(ServidorSmtp::Cabecalho(m, "To"), QStringLiteral("suporte@fabricante.com.br"));
    QCOMPARE(ServidorSmtp::Cabecalho(m, "Reply-To"), QStringLiteral("ana@acme.com, bia@acme.com"));
    QCOMPARE(ServidorSmtp::Cabecalho(m, "Subject"), QStringLiteral("Solicitação de suporte técnico"));
    // No read receipt is asked for.
    QVERIFY(ServidorSmtp::Cabecalho(m, "Disposition-Notification-To").isEmpty());
    QString texto = m.value("texto").toString();
    // Line endings are normalized so the comparison ignores the CRLF of the message.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The body is the typed text, a closing and a signature block with user, company, formatted
    // telephone and the system's name.
    QCOMPARE(texto.trimmed(), QStringLiteral("Solicito suporte técnico sobre os assuntos abaixo relacionados:\n\n"
                                             "A agenda não abre.\n\n\n\nAtenciosamente\n\n"
                                             "---------------------------------\nUsuário: Ana Souza\nEmpresa: ACME\n"
                                             "Fone: (11)987654321\nSistema: ")
                                  + Sistema::NomeSistema());
    QVERIFY(m.value("anexos").toArray().isEmpty());
    // Even the success message must not contain the password.
    for (const auto &t : msg->Textos())
        QVERIFY(!t.contains(senhaConta));
}

void TstEmailSuporte::falhaDoServidorNaoDizEnviado()
{
    // No server is started, so the send reaches the free port from init and fails.
    preenche(QStringLiteral("Ana Souza"), QStringLiteral("ACME"), QStringLiteral("1133334444"),
             QStringLiteral("ana@acme.com"));
    tela->findChild<QPushButton *>(QStringLiteral("btnEnviar"))->click();
    const QStringList textos = msg->Textos();
    // Exactly two messages: the SMTP error, of error type, then the fixed screen text, and never
    // the success text.
    QCOMPARE(textos.size(), 2);
    QVERIFY2(textos.at(0).startsWith(QStringLiteral("SMTP ERROR: Login:")), qPrintable(textos.at(0)));
    QCOMPARE(msg->mensagens.at(0).tipo, Tipo::Erro);
    QCOMPARE(textos.at(1), falhaTela);
    QVERIFY(!textos.contains(QStringLiteral("E-mail enviado.")));
    for (const auto &t : textos)
        QVERIFY(!t.contains(senhaConta));
    // After the failure the button is usable again and the sending label is hidden.
    QVERIFY(tela->findChild<QPushButton *>(QStringLiteral("btnEnviar"))->isEnabled());
    QVERIFY(!tela->findChild<QLabel *>(QStringLiteral("lblEnviando"))->isVisible());
}

// QTEST_MAIN creates the QApplication that the widget tests need.
QTEST_MAIN(TstEmailSuporte)
#include "tst_email_suporte.moc"
