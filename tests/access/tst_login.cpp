/*
 * Drives the login dialog through Qt Test against a fresh database made for each test. init
 * creates the error-log and user tables and inserts six users: hashed, clear and initial
 * passwords, and active, suspended and cancelled states. It also installs session hooks that count
 * shutdowns and post-login calls and record panel texts, then opens a TFormLogIn. identifica types
 * a name and a password and clicks confirm. Each test then compares the scripted messages, the
 * dialog's attempt count, the static Sessao fields, the hook counters and the stored password.
 * cleanup deletes the dialog and clears the hooks, because the hooks capture this object.
 */
#include "BancoTeste.h"
#include "DefinicoesTabelas.h"
#include "GanchosSessao.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Relogio.h"
#include "Senhas.h"
#include "Sessao.h"
#include "SessaoTeste.h"
#include "RoteiroModal.h"
#include "TFormAlteraSenha.h"
#include "TFormLogIn.h"
#include "UsuariosTeste.h"
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// The login box on both engines: the name lookup and the focus rule, refused
// identifications and the three-failure end, the session after a login, the clear
// password of an older database replaced by its hash, the change forced on a login
// with the installation's initial password, and passwords of up to 64 characters.
class TstLogin : public QObject
{
    Q_OBJECT
private:
    // Built anew by every init on the default Qt connection name, so code that reads the default
    // connection finds this database.
    std::unique_ptr<BancoTeste> banco;
    // Records every message the code under test would show; the tests compare its texts instead of
    // seeing dialogs.
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<SessaoTeste> sessao;
    // QPointer turns null if the dialog is deleted elsewhere, so the delete in cleanup is a no-op
    // in that case.
    QPointer<TFormLogIn> login;
    // Counters and the panel map are filled only by the hooks set in init and reset there, because
    // Qt Test reuses this object for every test.
    int encerramentos = 0;
    int aposLogin = 0;
    // Panel number to the last text written; entrada expects the nick in panel 2 and today's date
    // in panel 3.
    QMap<int, QString> paineis;
    // Hashed once per run and stored in the MARIA, JOSE and ANA rows, so all three accept
    // "segredo".
    QString hashMaria;

    // The boxes and buttons are looked up by object name on every call, so renaming them in the
    // dialog yields null here.
    QLineEdit *usuario() { return login->findChild<QLineEdit *>(QStringLiteral("EdtUsuario")); }
    QLineEdit *senha() { return login->findChild<QLineEdit *>(QStringLiteral("EdtSenha")); }
    QPushButton *botao(const char *nome) { return login->findChild<QPushButton *>(QLatin1String(nome)); }
    QString valor(const QString &sql) { return RetornaSql(sql, banco->db); }
    // Object name of the widget holding keyboard focus, or an empty string when nothing has focus.
    QString focado() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    // Only messages of the error type, in the order they were recorded.
    QStringList erros() const;
    void identifica(const QString &nick, const QString &senhaDigitada);

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nomeEFoco_data();
    void nomeEFoco();
    void recusas_data();
    void recusas();
    void cancelarEncerra();
    void entrada_data();
    void entrada();
    void senhaInicialObrigaATroca_data();
    void senhaInicialObrigaATroca();
    void senhaDe64Caracteres();
    void senhaNuncaNoLog();
};

void TstLogin::initTestCase() { hashMaria = GravaSenha(QStringLiteral("segredo")); }

void TstLogin::init()
{
    // Each test gets its own database, so passwords rewritten by one login do not leak into the
    // next test.
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    // Only these two tables are created; senhaNuncaNoLog counts the failures written to
    // LogErroSistema.
    for (const char *t : {"LogErroSistema", "Usuarios"})
        QVERIFY(CriaTabelaDefinida(QString::fromLatin1(t), banco->db));
    // The support user still holds the installation's clear initial password.
    QVERIFY(InsereUsuario(0, "ADM", "Apoio", "1", "A", 1));
    // Arguments are code, nick, name, stored password, state letter and role; "S" and "C" rows are
    // refused in recusas as suspended and cancelled.
    QVERIFY(InsereUsuario(1, "MARIA", "Maria Conceição", hashMaria, "A", 2));
    QVERIFY(InsereUsuario(2, "JOSE", "José", hashMaria, "S", 2));
    QVERIFY(InsereUsuario(3, "ANA", "Ana", hashMaria, "C", 2));
    sessao = std::make_unique<SessaoTeste>();
    // A clear password of an older database, ten characters long.
    QVERIFY(InsereUsuario(4, "PEDRO", "Pedro", "antiga1234", "A", 2));
    // The initial password given again to every user of a database marked for tests.
    QVERIFY(InsereUsuario(5, "JOAO", "João", GravaSenha(QStringLiteral("1")), "A", 2));
    // Reset here because the hooks below add to these fields for the whole test.
    encerramentos = aposLogin = 0;
    paineis.clear();
    // The lambdas capture this, so cleanup must set every hook back to null.
    GanchosSessao::EncerraAplicacao = [this] { ++encerramentos; };
    GanchosSessao::AposLogin = [this] { ++aposLogin; };
    GanchosSessao::EscrevePainel = [this](int painel, const QString &texto) { paineis[painel] = texto; };
    msg = std::make_unique<MensageiroRoteiro>();
    login = new TFormLogIn;
    login->show();
    // Waits for activation so setFocus and key clicks reach the boxes.
    QVERIFY(QTest::qWaitForWindowActive(login));
}

void TstLogin::cleanup()
{
    // The dialog goes first; the messenger, hooks, session and database are released after it.
    delete login;
    msg.reset();
    GanchosSessao::EncerraAplicacao = nullptr;
    GanchosSessao::AposLogin = nullptr;
    GanchosSessao::EscrevePainel = nullptr;
    sessao.reset();
    banco.reset();
}

QStringList TstLogin::erros() const
{
    QStringList l;
    for (const auto &m : msg->mensagens)
        if (m.tipo == Mensageiro::Tipo::Erro)
            l << m.texto;
    return l;
}

// Types the name, moves to the password box, types the password and clicks "CONFIRMAR".
void TstLogin::identifica(const QString &nick, const QString &senhaDigitada)
{
    // The name box is cleared before typing so a second call in the same test does not append to
    // the first name.
    usuario()->setFocus();
    usuario()->clear();
    QTest::keyClicks(usuario(), nick);
    // Moving focus out of the name box is what runs the name lookup that nomeEFoco checks.
    senha()->setFocus();
    senha()->clear();
    QTest::keyClicks(senha(), senhaDigitada);
    QTest::mouseClick(botao("BtnConfirmar"), Qt::LeftButton);
}

void TstLogin::nomeEFoco_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("recusaFoco");
    // Typed in lower case; the box upper-cases it, and the label shows the stored "Maria
    // Conceição" upper-cased without accents.
    QTest::newRow("usuário existente") << "maria" << "MARIA CONCEICAO" << false;
    // Looking up ADM also rewrites that user's stored Nome, which the last check of nomeEFoco
    // reads back.
    QTest::newRow("ADM: nome de apoio reescrito") << "adm" << "TALMERO - USUARIO DE APOIO TECNICO" << false;
    // An unknown or blank name is refused with a message and focus stays in the name box.
    QTest::newRow("usuário inexistente") << "fulano" << "" << true;
    QTest::newRow("caixa vazia") << "" << "" << true;
}

void TstLogin::nomeEFoco()
{
    QFETCH(QString, digitado);
    QFETCH(QString, nome);
    QFETCH(bool, recusaFoco);
    usuario()->setFocus();
    QTest::keyClicks(usuario(), digitado);
    // For example "maria" must read back as "MARIA".
    QCOMPARE(usuario()->text(), digitado.toUpper());
    senha()->setFocus();
    QCOMPARE(login->findChild<QLabel *>(QStringLiteral("LblNome"))->text(), nome);
    QCOMPARE(msg->Textos(), recusaFoco ? QStringList{QStringLiteral("Primeiro digite o usuário !")} : QStringList());
    QCOMPARE(focado(), recusaFoco ? QStringLiteral("EdtUsuario") : QStringLiteral("EdtSenha"));
    // Only the "adm" row changes the ADM row's Nome; every other row leaves "Apoio" as init stored
    // it.
    QCOMPARE(valor(QStringLiteral("select Nome from Usuarios where Nick = 'ADM'")),
             digitado == QLatin1String("adm") ? TFormLogIn::NomeSuporte() : QStringLiteral("Apoio"));
}

void TstLogin::recusas_data()
{
    QTest::addColumn<QStringList>("usuarios");
    QTest::addColumn<QStringList>("senhas");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<int>("tentativas");
    QTest::addColumn<QString>("foco");   // where a refusal puts the focus, when it says
    QTest::addColumn<bool>("encerra");
    const QString desconhecido = QStringLiteral("Usuário não encontrado");
    const QString invalida = QStringLiteral("Senha inválida");
    const QString suspenso = QStringLiteral("ACESSO NEGADO !Usuário SUSPENSO !");
    const QString esgotado = QStringLiteral("ACESSO NEGADO!\r\nNúmero de tentativas esgotado");
    // A blank name gets its own message and is not counted as an attempt, so the count stays at 0.
    QTest::newRow("usuário em branco não conta") << QStringList{""} << QStringList{""}
                                                 << QStringList{"Usuário deve ser digitado."} << 0 << "EdtUsuario" << false;
    QTest::newRow("usuário desconhecido") << QStringList{"FULANO"} << QStringList{"x"} << QStringList{desconhecido} << 1
                                          << "EdtUsuario" << false;
    QTest::newRow("senha errada") << QStringList{"MARIA"} << QStringList{"errada"} << QStringList{invalida} << 1
                                  << "EdtSenha" << false;
    QTest::newRow("cancelado") << QStringList{"ANA"} << QStringList{"segredo"}
                               << QStringList{"ACESSO NEGADO !Usuário CANCELADO !"} << 1 << "" << false;
    QTest::newRow("duas falhas ainda não encerram")
        << QStringList{"FULANO", "MARIA"} << QStringList{"x", "errada"} << QStringList{desconhecido, invalida} << 2
        << "EdtSenha" << false;
    // The third failure adds the exhausted message after its own, closes the box and calls
    // EncerraAplicacao once.
    QTest::newRow("três falhas encerram")
        << QStringList{"FULANO", "MARIA", "FULANO"} << QStringList{"x", "errada", "x"}
        << QStringList{desconhecido, invalida, desconhecido, esgotado} << 3 << "" << true;
    // A refused suspended user counts as a failed attempt just like a wrong password.
    QTest::newRow("dois suspensos e uma senha errada encerram")
        << QStringList{"JOSE", "JOSE", "MARIA"} << QStringList{"segredo", "segredo", "errada"}
        << QStringList{suspenso, suspenso, invalida, esgotado} << 3 << "" << true;
}

void TstLogin::recusas()
{
    QFETCH(QStringList, usuarios);
    QFETCH(QStringList, senhas);
    QFETCH(QStringList, mensagens);
    QFETCH(int, tentativas);
    QFETCH(QString, foco);
    QFETCH(bool, encerra);
    // One identification per list entry, each through the same open dialog.
    for (int i = 0; i < usuarios.size(); ++i)
        identifica(usuarios.at(i), senhas.at(i));
    QCOMPARE(erros(), mensagens);
    QCOMPARE(login->Tentativas(), tentativas);
    // No refusal sets a session, so the user code stays -1.
    QCOMPARE(Sessao::SessaoCodUsuario, -1);
    QCOMPARE(encerramentos, encerra ? 1 : 0);
    QCOMPARE(login->isVisible(), !encerra);
    // No panel is written unless a login succeeds.
    QVERIFY(paineis.isEmpty());
    // After a shutdown the box is closed, so the buttons are checked only when it stays open.
    if (!encerra) {
        QVERIFY(botao("BtnConfirmar")->isEnabled());
        QVERIFY(botao("BtnCancelar")->isEnabled());
    }
    if (!foco.isEmpty())
        QCOMPARE(focado(), foco);
}

void TstLogin::cancelarEncerra()
{
    QTest::mouseClick(botao("BtnCancelar"), Qt::LeftButton);
    QVERIFY(!login->isVisible());
    QCOMPARE(encerramentos, 1);
}

void TstLogin::entrada_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("senhaDigitada");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("cargo");
    // MARIA's stored value is already a hash; PEDRO's is the clear ten-character text from init.
    QTest::newRow("senha guardada como hash") << "MARIA" << "segredo" << 1 << "Maria Conceição" << 2;
    QTest::newRow("senha em claro de um banco antigo") << "PEDRO" << "antiga1234" << 4 << "Pedro" << 2;
}

void TstLogin::entrada()
{
    QFETCH(QString, nick);
    QFETCH(QString, senhaDigitada);
    QFETCH(int, codigo);
    QFETCH(QString, nome);
    QFETCH(int, cargo);
    // The same query is read before and after the login to compare the stored password.
    const QString guardada = QStringLiteral("select Senha from Usuarios where CodUsuario = %1").arg(codigo);
    const QString antes = valor(guardada);
    identifica(nick, senhaDigitada);
    QCOMPARE(erros(), QStringList());
    QCOMPARE(login->result(), int(QDialog::Accepted));
    QVERIFY(!login->isVisible());
    QCOMPARE(encerramentos, 0);
    // The post-login hook runs exactly once on success.
    QCOMPARE(aposLogin, 1);
    QCOMPARE(Sessao::SessaoCodUsuario, codigo);
    QCOMPARE(Sessao::SessaoNome, nome);
    QCOMPARE(Sessao::SessaoNick, nick);
    QCOMPARE(Sessao::SessaoCargo, cargo);
    QCOMPARE(Sessao::SessaoLoja, -1);
    QCOMPARE(paineis.value(2), nick);
    // Panel 3 holds the date from Relogio formatted as day/month/year.
    QCOMPARE(paineis.value(3), Relogio::Hoje().toString(QStringLiteral("dd/MM/yyyy")));
    // A hash stays as it was; a clear value has become the hash of the same password.
    const QString depois = valor(guardada);
    QVERIFY(SenhaProtegida(depois));
    QVERIFY(ConfereSenha(senhaDigitada, depois));
    // Equal only when the old value was already protected: MARIA keeps her hash (true == true),
    // PEDRO's clear text is replaced (false == false).
    QCOMPARE(depois == antes, SenhaProtegida(antes));
}

// A login with the installation's initial password opens "Alterar senha" before
// anything else. Without a new password (cancelled), nobody is logged in and the box
// stays open; the initial password typed again as the new one is refused.
void TstLogin::senhaInicialObrigaATroca_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QStringList>("novas");   // typed in each "Alterar senha"; "" = Cancelar
    QTest::addColumn<QStringList>("avisos");
    QTest::addColumn<bool>("entra");
    const QString inicial = QStringLiteral("Esta é a senha inicial da instalação. Cadastre uma nova senha antes de continuar.");
    const QString repetida = QStringLiteral("A nova senha deve ser diferente da senha inicial da instalação.");
    const QString negado = QStringLiteral("A senha não foi alterada e o acesso não foi liberado.\r\nEntre novamente e "
                                          "cadastre uma nova senha.");
    const QString longa = QStringLiteral("Uma senha longa de 64 caracteres, com espaços e símbolos #$%&*!?");
    // ADM holds the clear "1" from init and sets a long new password in a single dialog.
    QTest::newRow("trocada (em claro no banco)") << "ADM" << 0 << QStringList{longa} << QStringList{inicial} << true;
    // JOAO's hashed initial password is cancelled, giving two warnings and no login.
    QTest::newRow("cancelada (hash no banco)") << "JOAO" << 5 << QStringList{""} << QStringList{inicial, negado} << false;
    // "1" as the new password is refused with the repetida warning, and a second dialog then takes
    // "outra".
    QTest::newRow("a inicial de novo, depois outra")
        << "ADM" << 0 << QStringList{"1", "outra"} << QStringList{inicial, repetida} << true;
}

void TstLogin::senhaInicialObrigaATroca()
{
    QFETCH(QString, nick);
    QFETCH(int, codigo);
    QFETCH(QStringList, novas);
    QFETCH(QStringList, avisos);
    QFETCH(bool, entra);
    // Both live in shared pointers so copies of the lambda handed to QuandoModal share one counter
    // and can reach the lambda itself to register again.
    auto dialogos = std::make_shared<int>(0);
    auto preenche = std::make_shared<std::function<void(TFormAlteraSenha *)>>();
    *preenche = [this, novas, dialogos, preenche](TFormAlteraSenha *d) {
        // QStringList::value returns an empty string past the end, so any dialog beyond the list
        // is cancelled.
        const QString nova = novas.value((*dialogos)++);
        // nothing else opened first: the session is set, the menu not yet
        QCOMPARE(aposLogin, 0);
        QVERIFY(paineis.isEmpty());
        if (nova.isEmpty()) {
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("BtnCancelar")), Qt::LeftButton);
            return;
        }
        // Re-armed before clicking Alterar because a refused new password leads to another dialog;
        // in row three the first pass sees 1 < 2 and re-arms.
        if (*dialogos < novas.size())
            QuandoModal<TFormAlteraSenha>(*preenche);
        // The current password is always the initial "1".
        d->findChild<QLineEdit *>(QStringLiteral("EdtSenhaAtual"))->setText(QStringLiteral("1"));
        for (const char *campo : {"EdtNovaSenha", "EdtConfirmaSenha"})
            d->findChild<QLineEdit *>(QLatin1String(campo))->setText(nova);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("BtnAlterar")), Qt::LeftButton);
    };
    // Armed before identifica, because the dialog opens inside the confirm click.
    QuandoModal<TFormAlteraSenha>(*preenche);
    identifica(nick, QStringLiteral("1"));
    // Every planned entry must have been used by a dialog.
    QCOMPARE(*dialogos, novas.size());
    QCOMPARE(msg->Textos(), avisos);
    QCOMPARE(login->isVisible(), !entra);
    QCOMPARE(aposLogin, entra ? 1 : 0);
    QCOMPARE(encerramentos, 0);
    QCOMPARE(Sessao::SessaoCodUsuario, entra ? codigo : -1);
    QCOMPARE(paineis.value(2), entra ? nick : QString());
    const QString guardada = valor(QStringLiteral("select Senha from Usuarios where CodUsuario = %1").arg(codigo));
    // Protected in every row: ADM's clear "1" has been replaced, and JOAO's cancelled row still
    // holds its hash.
    QVERIFY(SenhaProtegida(guardada));
    // The old initial password still matches only when no login happened.
    QCOMPARE(ConfereSenha(QStringLiteral("1"), guardada), !entra);
    if (entra)
        QVERIFY(ConfereSenha(novas.constLast(), guardada));
    else
        QVERIFY(botao("BtnConfirmar")->isEnabled());
}

// A password of 64 characters fits the box and logs in; what is typed beyond it is not
// taken.
void TstLogin::senhaDe64Caracteres()
{
    // Eight characters repeated eight times: 64.
    const QString senha64 = QString(QStringLiteral("abcdefgh")).repeated(8);
    QVERIFY(ExecutaSqlValores(QStringLiteral("update Usuarios set Senha = ? where Nick = 'MARIA'"),
                              {GravaSenha(senha64)}, banco->db));
    // 67 characters are typed; the box's limit of 64 drops the last three, so the stored hash
    // still matches.
    identifica(QStringLiteral("MARIA"), senha64 + QStringLiteral("xyz"));
    QCOMPARE(senha()->maxLength(), 64);
    QCOMPARE(senha()->text(), senha64);
    QCOMPARE(erros(), QStringList());
    QCOMPARE(Sessao::SessaoCodUsuario, 1);
}

// When the hash cannot be stored, the failure is logged and shown without the
// password or its hash: the update binds them.
void TstLogin::senhaNuncaNoLog()
{
    // MARIA gets a clear password so the login tries to store its hash, and Usuarios becomes a
    // DISTINCT view over the renamed table, which both engines can read but will not update.
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("update Usuarios set Senha = 'clara' where Nick = 'MARIA'"),
                                   QStringLiteral("alter table Usuarios rename to UsuariosBase"),
                                   QStringLiteral("create view Usuarios as select distinct * from UsuariosBase")},
                       banco->db));
    identifica(QStringLiteral("MARIA"), QStringLiteral("clara"));
    // Reading through the view still works, so the login succeeds even though the hash write
    // fails.
    QCOMPARE(Sessao::SessaoCodUsuario, 1);
    // The person sees only the generic SQL error message.
    QCOMPARE(msg->Textos(), QStringList{MensagemErroSql()});
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("1"));
    // The three logged columns joined into one text so a single search covers them.
    const QString registro = valor(QStringLiteral("select LESScript || ' ' || LESMensagemErro || ' ' || LESTelaErro "
                                                  "from LogErroSistema"));
    QVERIFY2(registro.contains(QLatin1String("FormLogIn")), qPrintable(registro));
    // Neither the clear password nor the hash's leading marker may appear in the log row or in the
    // shown messages.
    for (const char *segredo : {"clara", "$argon2"})
        QVERIFY2(!registro.contains(QLatin1String(segredo)) && !msg->Textos().join(' ').contains(QLatin1String(segredo)),
                 qPrintable(registro));
}

// QTEST_MAIN builds a full QApplication, which the dialog's widgets need.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
