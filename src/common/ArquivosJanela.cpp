/*
 * Holds the file helpers that need a window or sound: a folder picker parented to the active
 * window, and sound played through outside players.
 */
#include "ArquivosJanela.h"
#include "Lancador.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

QString SelecionaPasta(const QString &titulo)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), titulo);
}

void TocaSom(const QString &arquivo)
{
    if (!QFileInfo(arquivo).isFile())
        return;
    Lancador *lancador = LancadorAtual();
    if (lancador->IniciaPrograma(QStringLiteral("paplay"), {arquivo}))
        return;
    if (lancador->IniciaPrograma(QStringLiteral("aplay"), {QStringLiteral("-q"), arquivo}))
        return;
    // Without a QApplication instance, such as under a plain core application, no beep is made.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}
