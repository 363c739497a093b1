#pragma once
#include <QWidget>

class QLabel;

// Borderless, centred, always on top while the program starts: a picture, the
// progress label ("Carregando...") and a second label with the system's name.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);
    void MostraProgresso(const QString &texto);
    void MostraSistema(const QString &texto);
    QString Progresso() const;
    QString Sistema() const;

private:
    QLabel *progresso;
    QLabel *sistema;
};
