#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;

// Supervisor release: another user authorizes one action of the logged user. The
// caller empties AreaTroca, puts the rights text of the action in slot 1 and shows
// the dialog; afterwards slot 2 says whether it was released (bool) and, when it
// was, slot 3 holds the releasing user's code, slot 4 his role and slot 5 his login
// name. Only an active user (Status "A") whose role has the right "V" on that text
// can release.
class TFormSenha : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSenha(const QSqlDatabase &db = QSqlDatabase::database(), QWidget *parent = nullptr);

    QString Permissao() const { return permissao; }
    void reject() override;   // "Fechar"

private:
    void confirma();
    void recusa(const QString &mensagem);

    QSqlDatabase db;
    QString permissao;
    QLineEdit *usuario = nullptr;
    QLineEdit *senha = nullptr;
};

// Plugs the dialog into the supervisor-release hook (GanchosAcesso), so that the
// local support and the discount authorization can ask for a release.
void InstalaLiberacaoSupervisor();
