/*
 * Shows one modal, beeping message box parented to the active window, with the icon and buttons
 * chosen by the message type, and returns the user's answer.
 */
#include "MensageiroJanela.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

bool MensageiroJanela::Mostra(Tipo tipo, const QString &titulo, const QString &texto)
{
    QApplication::beep();
    QMessageBox caixa(QApplication::activeWindow());
    caixa.setWindowTitle(titulo);
    // Windows line breaks become "\n", so each shows as a single break.
    caixa.setText(QString(texto).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    switch (tipo) {
    case Tipo::Erro:
        caixa.setIcon(QMessageBox::Critical);
        caixa.addButton(QMessageBox::Ok);
        break;
    case Tipo::Aviso:
        caixa.setIcon(QMessageBox::Information);
        caixa.addButton(QMessageBox::Ok);
        break;
    case Tipo::Confirma: {
        caixa.setIcon(QMessageBox::Question);
        caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        QPushButton *nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        // Since "Não" is both the default and the escape button, Enter and Esc both answer no.
        caixa.setDefaultButton(nao);
        caixa.setEscapeButton(nao);
        break;
    }
    }
    caixa.raise();
    caixa.activateWindow();
    caixa.exec();
    // Errors and notices always return true; only a question can return false, when the button
    // clicked lacks the yes role.
    if (tipo != Tipo::Confirma)
        return true;
    return caixa.buttonRole(caixa.clickedButton()) == QMessageBox::YesRole;
}
