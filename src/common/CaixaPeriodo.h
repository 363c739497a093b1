#pragma once

#include <QDate>
#include <QGroupBox>

class QLineEdit;

// The period of a report's filter: " <title> " framing "De [dd/mm/yyyy] à [dd/mm/yyyy]",
// the boxes named edDataInicio and edDataFim. With 'confereAoSair' a date that does not
// exist is checked (the usual message) and emptied as its box is left, and the frame
// takes the focus (a screen moves it there before printing, so the last box is checked).
class CaixaPeriodo : public QGroupBox
{
public:
    CaixaPeriodo(const QString &titulo, QWidget *pai, bool confereAoSair = true);
    QLineEdit *Inicio() const { return inicio; }
    QLineEdit *Fim() const { return fim; }
    // The box's date; invalid when the box is empty.
    static QDate Data(const QLineEdit *caixa);
    // The date typed is checked; one that does not exist empties the box (false).
    static bool Confere(QLineEdit *caixa);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *inicio;
    QLineEdit *fim;
    bool confereAoSair;
};
