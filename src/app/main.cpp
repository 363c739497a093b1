#include "MensageiroJanela.h"
#include "Sistema.h"
#include "TFormMain.h"
#include "TFormSplash.h"
#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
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
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTranslator qtPtBr;
    if (qtPtBr.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtPtBr);

    MensageiroJanela mensageiro;
    InstalaMensageiro(&mensageiro);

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
    principal.showMaximized();
    principal.repaint();
    splash->close();
    return app.exec();
}
