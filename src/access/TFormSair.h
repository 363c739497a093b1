#pragma once
#include <QDialog>

class QRadioButton;

// "Sair do Sistema": asked when the main window is closed. "OK" writes the choice into
// Sessao::OpcaoSaida (0 leave the system, 1 change user); "Cancelar" leaves it -1.
class TFormSair : public QDialog
{
    Q_OBJECT
public:
    enum Opcao { SairDoSistema = 0, TrocarDeUsuario = 1 };

    explicit TFormSair(QWidget *parent = nullptr);
    int Escolhida() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QRadioButton *sair = nullptr;
    QRadioButton *trocar = nullptr;
};
