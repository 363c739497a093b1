#include "AtualizacaoSistema.h"
#include "GanchosSessao.h"
#include "IdiomaBrasil.h"
#include "MensageiroJanela.h"
#include "Permissoes.h"
#include "RecepcaoAtualizacao.h"
#include "Sistema.h"
#include "TFormMain.h"
#include "TFormSenha.h"
#include "TFormSplash.h"
#include <QApplication>
#include <QScreen>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "Quorvix Vederore is a desktop program and no display was found "
                             "(DISPLAY and WAYLAND_DISPLAY are empty).\n"
                             "Start it from a graphical session, or under Xvfb: xvfb-run -a %s\n",
                     argv[0]);
        return 2;
    }
    // Brazilian Portuguese whatever the machine's locale (Qt's dialogs included)
    PreparaIdiomaBrasil();
    QApplication app(argc, argv);
    InstalaIdiomaBrasil(app);
    // The program ends only through the login box or the exit dialog.
    app.setQuitOnLastWindowClosed(false);

    MensageiroJanela mensageiro;
    InstalaMensageiro(&mensageiro);
    // Menu buttons ask the screen rights; "Suporte Local" asks a supervisor release.
    InstalaPermissoes();
    InstalaLiberacaoSupervisor();
    // "Sim" to the blocked start-up and the menu's "Atualizar Sistema" run the online
    // update, which ends the program as the exit dialog does.
    AtualizacaoSistema::Instala();
    InstalaRecepcaoAtualizacao();
    AtualizacaoSistema::EncerraAplicacao() = [] { GanchosSessao::Encerra(); };

    auto *splash = new TFormSplash;
    splash->show();
    splash->repaint();
    app.processEvents();

    TFormMain principal(splash);
    const bool ok = principal.ExecutaInicializacao();
    if (!ok || Sistema::FalhaAbertura) {
        splash->close();
        return 1;
    }
    // Without a window manager (a kiosk, a virtual display) "maximized" means
    // nothing, so the window also takes the whole available screen itself.
    if (QScreen *tela = principal.screen())
        principal.setGeometry(tela->availableGeometry());
    principal.showMaximized();
    principal.repaint();
    splash->close();
    // Nobody is logged in yet: the login box runs modally over the main window once
    // the event loop is running, so that leaving it without a login can end the loop.
    QTimer::singleShot(0, &principal, &TFormMain::MostraLogin);
    const int resultado = app.exec();
    QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
    return resultado;
}
