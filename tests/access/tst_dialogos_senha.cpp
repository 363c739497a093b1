/*
 * Qt Test suite for the password change dialog, the supervisor release dialog and the "Suporte
 * Local" entry, all on the default connection. init creates role 1 with every right and role 2
 * with none, four users with hashed passwords (one suspended), and a session as user 12 of role 2.
 * Tests find line edits and buttons by object name, type and click. They then check messenger
 * texts, focus, the stored password and the Sessao exchange slots the dialogs fill. cleanup
 * removes the installed supervisor hook and configuration overrides so neither leaks into the next
 * test.
 */
#include "BancoTeste.h"
#include "Configuracoes.h"
#include "GanchosAcesso.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "ProgramasExternos.h"
#include "RoteiroModal.h"
#include "Senhas.h"
#include "Sessao.h"
#include "SessaoTeste.h"
#include "TFormAlteraSenha.h"
#include "TFormSenha.h"
#include "UsuariosTeste.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The password change and the supervisor release on both engines.
class TstDialogosSenha : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<SessaoTeste> sessao;
    // Caches GravaSenha per plaintext. The member lives on the test object, which outlasts init
    // and cleanup, so each password is hashed only once per run.
    QString hash(const QString &senha) { return hashes.contains(senha) ? hashes[senha] : hashes[senha] = GravaSenha(senha); }
    QHash<QString, QString> hashes;
    QString valor(const QString &sql) { return RetornaSql(sql, banco->db); }
    // A missing field fails the test, but QVERIFY returns only from this helper, not from the
    // calling test.
    static void preenche(QDialog *dialogo, const QList<std::pair<const char *, QString>> &campos);
    static void clica(QDialog *dialogo, const char *botao);
    // Object name of the focused widget, empty when nothing has focus.
    static QString focado() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

private slots:
    void init();
    void cleanup();
    void alteraSenha_data();
    void alteraSenha();
    void liberacao_data();
    void liberacao();
    void suporteLocal_data();
    void suporteLocal();
};

// Stored as screen 1: the screen whose release liberacao asks for.
const char *const TelaDesconto = "Atendimento: Exames: Desconto";

void TstDialogosSenha::init()
{
    // The dialogs are built without a database, so the data has to sit on the default connection.
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    QVERIFY(CriaTabelasAcesso(banco->db));
    QVERIFY(InsereCargo(1, QStringLiteral("ADMINISTRADOR"), banco->db));
    QVERIFY(InsereCargo(2, QStringLiteral("RECEPÇÃO"), banco->db));
    QVERIFY(InsereTela(1, QLatin1String(TelaDesconto), banco->db));
    QVERIFY(InsereTela(2, QStringLiteral("Apoio: Relatório de Erros do Sistema"), banco->db));
    // Role 1 gets "SSSS" and role 2 "NNNN" on both screens, so only role 1 can release.
    for (const int tela : {1, 2}) {
        QVERIFY(InsereDireitos(1, tela, QStringLiteral("SSSS"), banco->db));
        QVERIFY(InsereDireitos(2, tela, QStringLiteral("NNNN"), banco->db));
    }
    // User 0 is the support account, the only login suporteLocal lets open the log.
    QVERIFY(InsereUsuario(0, "ADM", "TALMERO - Usuário de apoio técnico", hash("adm"), "A", 1));
    QVERIFY(InsereUsuario(10, "GERENTE", "Gerente", hash("g"), "A", 1));
    // Status "S" marks the user suspended, which leads to "Não permitido !".
    QVERIFY(InsereUsuario(11, "SUSPENSO", "Suspenso", hash("s"), "S", 1));
    QVERIFY(InsereUsuario(12, "RECEPCAO", "Recepção", hash("r"), "A", 2));
    sessao = std::make_unique<SessaoTeste>();
    sessao->Entra(12, 2, QString(), QStringLiteral("Recepção"));
}

void TstDialogosSenha::cleanup()
{
    // The hook and overrides are global, so they must be reset for the next test.
    GanchosAcesso::LiberacaoSupervisor = nullptr;
    Configuracoes::LimpaSubstituicoes();
    sessao.reset();
    banco.reset();
}

void TstDialogosSenha::preenche(QDialog *dialogo, const QList<std::pair<const char *, QString>> &campos)
{
    for (const auto &[nome, texto] : campos) {
        auto *campo = dialogo->findChild<QLineEdit *>(QLatin1String(nome));
        QVERIFY(campo);
        campo->clear();
        QTest::keyClicks(campo, texto);
    }
}

void TstDialogosSenha::clica(QDialog *dialogo, const char *botao)
{
    auto *b = dialogo->findChild<QPushButton *>(QLatin1String(botao));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

void TstDialogosSenha::alteraSenha_data()
{
    QTest::addColumn<QString>("atual");
    QTest::addColumn<QString>("nova");
    QTest::addColumn<QString>("confirmacao");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");   // when refused
    // Checks run in this order: current password first, then whether the confirmation matches,
    // then a blank new password. Empty new with "nova" as confirmation therefore gets the mismatch
    // message.
    QTest::newRow("senha atual errada") << "x" << "nova" << "nova" << "Sua senha atual não confere !" << "EdtSenhaAtual";
    QTest::newRow("confirmação diferente") << "r" << "nova" << "outra" << "Digite nova senha !" << "EdtNovaSenha";
    QTest::newRow("nova senha") << "r" << "nova" << "nova" << "" << "";
    QTest::newRow("nova senha vazia") << "r" << "" << "" << "A nova senha não pode ficar em branco." << "EdtNovaSenha";
    QTest::newRow("nova senha só de espaços") << "r" << "   " << "   " << "A nova senha não pode ficar em branco."
                                              << "EdtNovaSenha";
    QTest::newRow("nova vazia, confirmação preenchida") << "r" << "" << "nova" << "Digite nova senha !" << "EdtNovaSenha";
}

void TstDialogosSenha::alteraSenha()
{
    QFETCH(QString, atual);
    QFETCH(QString, nova);
    QFETCH(QString, confirmacao);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    const QString guardada = QStringLiteral("select Senha from Usuarios where CodUsuario = 12");
    // Stored value before the attempt; a refusal must leave it unchanged.
    const QString antes = valor(guardada);
    MensageiroRoteiro msg;
    TFormAlteraSenha dialogo;
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    // The dialog opens with focus on the current password.
    QCOMPARE(focado(), QStringLiteral("EdtSenhaAtual"));
    preenche(&dialogo, {{"EdtSenhaAtual", atual}, {"EdtNovaSenha", nova}, {"EdtConfirmaSenha", confirmacao}});
    clica(&dialogo, "BtnAlterar");
    // An empty expected message means the change is accepted.
    const bool grava = mensagem.isEmpty();
    QCOMPARE(msg.Textos(), grava ? QStringList() : QStringList{mensagem});
    // The dialog closes on success and stays open on refusal.
    QCOMPARE(dialogo.isVisible(), !grava);
    const QString depois = valor(guardada);
    if (grava) {
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        // The stored value is in protected form and verifies against the new password.
        QVERIFY(SenhaProtegida(depois));
        QVERIFY(ConfereSenha(nova, depois));
    } else {
        QCOMPARE(depois, antes);
        QCOMPARE(focado(), foco);
    }
}

void TstDialogosSenha::liberacao_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("concedida");
    const QString naoPermitido = QStringLiteral("Não permitido !");
    const QString semDireito = QStringLiteral("Tela: \"%1\".\r\nUsuário sem autorização para ABRIR !\r\n"
                                              "Se necessitar acessar, entre em contato com o administrador do sistema.")
                                   .arg(QLatin1String(TelaDesconto));
    // Single spaces count as empty fields.
    QTest::newRow("campos em branco") << " " << " " << QStringList{"Usuário e senha devem ser informados corretamente."}
                                      << false;
    QTest::newRow("senha errada") << "gerente" << "x" << QStringList{"Dados incorretos !"} << false;
    QTest::newRow("usuário inexistente") << "ninguem" << "x" << QStringList{"Dados incorretos !"} << false;
    QTest::newRow("supervisor suspenso") << "suspenso" << "s" << QStringList{naoPermitido} << false;
    // Recepcao's password is right, but role 2 lacks Abrir on the screen, so the rights message
    // precedes the refusal.
    QTest::newRow("papel sem o direito") << "recepcao" << "r" << QStringList{semDireito, naoPermitido} << false;
    QTest::newRow("liberada") << "gerente" << "g" << QStringList() << true;
}

void TstDialogosSenha::liberacao()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, concedida);
    MensageiroRoteiro msg;
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = QLatin1String(TelaDesconto);
    // Slot 7 is filled to prove the dialog empties every slot, not only those it uses.
    Sessao::AreaTroca(7) = QStringLiteral("resto de outra troca");
    TFormSenha dialogo;
    // The dialog takes slot 1 and empties every slot.
    QCOMPARE(dialogo.Permissao(), QLatin1String(TelaDesconto));
    for (int i = 1; i <= 10; ++i)
        QVERIFY(!Sessao::AreaTroca(i).isValid());
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    preenche(&dialogo, {{"EdtUsuario", usuario}, {"EdtSenha", senha}});
    clica(&dialogo, "BtnOk");

    QCOMPARE(msg.Textos(), mensagens);
    // On a grant, slot 2 is true, slot 3 holds the releasing user's code (10), slot 4 the role (1)
    // and slot 5 the login.
    QCOMPARE(Sessao::AreaTroca(2), QVariant(concedida));
    QCOMPARE(dialogo.isVisible(), !concedida);
    QCOMPARE(Sessao::AreaTroca(3).toString(), concedida ? QStringLiteral("10") : QString());
    QCOMPARE(Sessao::AreaTroca(5).toString(), concedida ? QStringLiteral("GERENTE") : QString());
    if (concedida)
        QCOMPARE(Sessao::AreaTroca(4).toString(), QStringLiteral("1"));
    else
        QCOMPARE(focado(), QStringLiteral("EdtUsuario"));
    // Only a granted check is audited, under the logged user with the releasing role.
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAuditoria where UsuCodigo = 12 and CargoCodigo = 1")),
             concedida ? QStringLiteral("1") : QStringLiteral("0"));
}

// "Suporte Local" without the support tool asks the release through the dialog.
void TstDialogosSenha::suporteLocal_data()
{
    QTest::addColumn<QString>("usuario");   // empty: "Fechar"
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("abreLog");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("fechado") << "" << "" << false << "";
    QTest::newRow("liberado pelo suporte") << "ADM" << "adm" << true << "";
    QTest::newRow("liberado por outro") << "GERENTE" << "g" << false << "Só permitido para técnicos da TALMERO.";
}

void TstDialogosSenha::suporteLocal()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(bool, abreLog);
    QFETCH(QString, mensagem);
    // Both support tool paths point to a program that does not exist, so SuporteLocal falls back
    // to the release dialog.
    for (const char *c : {"Suporte/Local", "Suporte/LocalTestes"})
        Configuracoes::Substitui(QString::fromLatin1(c), QStringLiteral("/inexistente/inicia"));
    // Installs the global hook that cleanup removes.
    InstalaLiberacaoSupervisor();
    MensageiroRoteiro msg;
    QString pedido;
    // The lambda runs once the TFormSenha goes modal, driving the dialog from inside its own event
    // loop.
    QuandoModal<TFormSenha>([&](TFormSenha *dialogo) {
        pedido = dialogo->Permissao();
        if (usuario.isEmpty()) {
            clica(dialogo, "BtnFechar");
            return;
        }
        preenche(dialogo, {{"EdtUsuario", usuario}, {"EdtSenha", senha}});
        clica(dialogo, "BtnOk");
    });
    bool logAberto = false;
    // The callback stands for opening the error log and is called only on an accepted release.
    SuporteLocal([&] { logAberto = true; });
    QCOMPARE(pedido, QStringLiteral("Apoio: Relatório de Erros do Sistema"));
    QCOMPARE(logAberto, abreLog);
    QCOMPARE(msg.Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // Gerente is granted (slot 2 true) but still may not open the log, which is limited to the
    // support account.
    QCOMPARE(Sessao::AreaTroca(2), QVariant(!usuario.isEmpty()));
}

QTEST_MAIN(TstDialogosSenha)
#include "tst_dialogos_senha.moc"
