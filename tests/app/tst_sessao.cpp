/*
 * Checks closing the main window while three screens are open. The exit dialog TFormSair, and the
 * login dialog TFormLogIn when the user changes, run modally, so QuandoModal callbacks registered
 * before the close answer them. init creates the tables the session needs, inserts user 1, shows
 * and prepares a TFormMain, logs user 1 in and calls AposLogin. GanchosSessao::EncerraAplicacao is
 * replaced by a counter, so a request to end the program can be seen without quitting. TTelaSessao
 * records each screen it lets close, which gives the closing order; the state at the moment the
 * new login appears is copied into noLogin and checked after the close returns.
 */
#include "BancoTeste.h"
#include "BarraMenu.h"
#include "DefinicoesTabelas.h"
#include "GanchosSessao.h"
#include "MenuPrincipal.h"
#include "MensageiroRoteiro.h"
#include "Relogio.h"
#include "RoteiroModal.h"
#include "Senhas.h"
#include "Sessao.h"
#include "SessaoTeste.h"
#include "TFormLogIn.h"
#include "TFormMain.h"
#include "TFormSair.h"
#include "Telas.h"
#include "UsuariosTeste.h"
#include <QAbstractButton>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// A screen that records its closing, or keeps itself open (unsaved work).
class TTelaSessao : public QWidget
{
    Q_OBJECT
public:
    // static inline, so every screen appends to one list; init clears it and saida compares it in
    // order.
    static inline QStringList fechadas;
    // When true, the close event is ignored and nothing is recorded, so the close sequence meets a
    // screen that stays open.
    bool recusa = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (recusa) {
            e->ignore();
            return;
        }
        fechadas << objectName();
        e->accept();
    }
};

// Closing the main window on both engines: leaving, changing user (every screen
// closed last opened first, session and panels reset, menu closed, a new login that
// opens and pins the menu again), cancelling, and a screen that refuses to close.
class TstSessao : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<SessaoTeste> sessao;
    TFormMain *janela = nullptr;
    int encerramentos = 0;

    QStringList paineis() const
    {
        QStringList l;
        // Reads the first four status panels; index 3 holds the date, as the change-of-user check
        // expects.
        for (int i = 0; i < 4; ++i)
            l << janela->PainelStatus(i)->text();
        return l;
    }

private slots:
    void init();
    void cleanup();
    void saida_data();
    void saida();
};

void TstSessao::init()
{
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    for (const char *t : {"LogErroSistema", "Usuarios"})
        QVERIFY(CriaTabelaDefinida(QString::fromLatin1(t), banco->db));
    // The password is stored through GravaSenha, so the login below can type the plain text.
    QVERIFY(InsereUsuario(1, "MARIA", "Maria", GravaSenha(QStringLiteral("m")), "A", 2));
    janela = new TFormMain;
    encerramentos = 0;
    // Counts requests to end the program instead of ending it, so the case keeps running and can
    // compare the count with encerra.
    GanchosSessao::EncerraAplicacao = [this] { ++encerramentos; };
    janela->resize(1024, 700);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela));
    janela->PreparaMenu();
    // MARIA is working with three screens open.
    sessao = std::make_unique<SessaoTeste>();
    sessao->Entra(1, 2, QStringLiteral("MARIA"));
    GanchosSessao::Painel(2, Sessao::SessaoNick);
    janela->AposLogin();
    TTelaSessao::fechadas.clear();
}

void TstSessao::cleanup()
{
    delete janela;
    janela = nullptr;
    GanchosSessao::EncerraAplicacao = nullptr;
    sessao.reset();
    banco.reset();
}

void TstSessao::saida_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<int>("opcao");
    QTest::addColumn<bool>("logoff");     // the side panel's logoff button, or the window's close
    QTest::addColumn<QString>("recusa");  // the screen that keeps itself open
    QTest::addColumn<QStringList>("fechadas");
    QTest::addColumn<bool>("encerra");
    QTest::addColumn<bool>("troca");
    // Screens are expected to close last opened first, so Tela3 comes before Tela1.
    const QStringList todas{"Tela3", "Tela2", "Tela1"};
    QTest::newRow("sair do sistema") << "BtnOk" << 0 << false << "" << todas << true << false;
    QTest::newRow("trocar de usuário pelo Logoff") << "BtnOk" << 1 << true << "" << todas << false << true;
    QTest::newRow("cancelar") << "BtnCancelar" << 1 << false << "" << QStringList() << false << false;
    // Tela3 closes, then Tela2 refuses; Tela1 is never recorded, and the exit is dropped with two
    // screens still open.
    QTest::newRow("uma tela não fecha") << "BtnOk" << 0 << false << "Tela2" << QStringList{"Tela3"} << false << false;
}

void TstSessao::saida()
{
    QFETCH(QString, botao);
    QFETCH(int, opcao);
    QFETCH(bool, logoff);
    QFETCH(QString, recusa);
    QFETCH(QStringList, fechadas);
    QFETCH(bool, encerra);
    QFETCH(bool, troca);
    for (int i = 1; i <= 3; ++i) {
        const QString nome = QStringLiteral("Tela%1").arg(i);
        // The factory captures nome and recusa by value, so each screen gets its own name and
        // refusal flag.
        QVERIFY(AbreTela(AberturaTela{nome, [nome, recusa] {
                             auto *t = new TTelaSessao;
                             t->setObjectName(nome);
                             t->recusa = nome == recusa;
                             return static_cast<QWidget *>(t);
                         }}, true));
    }
    MensageiroRoteiro msg;
    MenuPrincipal *menu = janela->Menu();
    struct {
        bool visto = false;
        int usuario = 0;
        QStringList paineis;
        bool abasOcultas = false;
        int alturaBarra = -1;
        int telas = -1;
    } noLogin;
    // Registered before the close so it answers TFormSair once that dialog runs modally; the login
    // handler is registered from inside, and only on the change-of-user row, so it answers the
    // login that follows the exit dialog.
    QuandoModal<TFormSair>([&](TFormSair *sair) {
        sair->findChild<QRadioButton *>(opcao == 1 ? QStringLiteral("RbTrocar") : QStringLiteral("RbSair"))->setChecked(true);
        if (troca)
            QuandoModal<TFormLogIn>([&](TFormLogIn *login) {
                // A snapshot taken while the login dialog is up: after the old session is torn
                // down and before the new one starts.
                noLogin = {true, Sessao::SessaoCodUsuario, paineis(), menu->LinhaAbas()->isHidden(),
                           menu->Barra()->height(), static_cast<int>(janela->AreaMdi()->subWindowList().size())};
                login->findChild<QLineEdit *>(QStringLiteral("EdtUsuario"))->setText(QStringLiteral("MARIA"));
                login->findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("m"));
                QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("BtnConfirmar")), Qt::LeftButton);
            });
        QTest::mouseClick(sair->findChild<QPushButton *>(botao), Qt::LeftButton);
    });
    if (logoff)
        menu->Barra()->findChild<QAbstractButton *>(QStringLiteral("BtnLogoff"))->click();
    else
        janela->close();

    QCOMPARE(TTelaSessao::fechadas, fechadas);
    // After a change of user no screen remains; otherwise the screens not recorded as closed are
    // still open, 3 - 1 = 2 on the refusing row.
    QCOMPARE(janela->AreaMdi()->subWindowList().size(), troca ? 0 : 3 - fechadas.size());
    QCOMPARE(encerramentos, encerra ? 1 : 0);
    // The window stays visible unless the program was asked to end.
    QCOMPARE(janela->isVisible(), !encerra);
    QCOMPARE(noLogin.visto, troca);
    if (troca) {
        // At the new login nobody is logged in, the panels are empty but for the date,
        // and the menu is closed.
        QCOMPARE(noLogin.usuario, -1);
        QCOMPARE(noLogin.paineis,
                 (QStringList{"", "", "", Relogio::Hoje().toString(QStringLiteral("dd/MM/yyyy"))}));
        QVERIFY(noLogin.abasOcultas);
        QCOMPARE(noLogin.alturaBarra, 0);
        QCOMPARE(noLogin.telas, 0);
    }
    // Whatever happened, MARIA is the one working, with the menu open and pinned.
    QCOMPARE(Sessao::SessaoCodUsuario, 1);
    QCOMPARE(janela->PainelStatus(2)->text(), QStringLiteral("MARIA"));
    if (!encerra) {
        QVERIFY(menu->Aberto());
        QVERIFY(menu->Fixado());
    }
}

QTEST_MAIN(TstSessao)
#include "tst_sessao.moc"
