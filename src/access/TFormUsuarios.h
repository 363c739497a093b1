#pragma once
#include "TFormCadastro.h"
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

// The two password boxes of a save: "" when they may be saved, otherwise the message.
// A new user needs a password; whenever a password is typed (new user or edit) the
// confirmation must match it, and a password of blanks only is refused
// (MensagemSenhaEmBranco). Empty boxes on an edit keep the stored password.
QString ConfereSenhasUsuario(bool inclusao, const QString &senha, const QString &confirmacao);

// "Usuários": the users registry with its password boxes (stored as a hash, bound as
// a value) and the role box with its search button.
class TFormUsuarios : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormUsuarios(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    struct Senhas {
        QLineEdit *senha = nullptr;
        QLineEdit *confirmacao = nullptr;
    };
    static DefinicaoCadastro Definicao(std::shared_ptr<Senhas> senhas = std::make_shared<Senhas>());

    QLineEdit *CampoSenhaUsuario() const { return senhas->senha; }
    QLineEdit *CampoConfirmacao() const { return senhas->confirmacao; }
    QToolButton *BotaoCargo() const { return botaoCargo; }
    QLabel *DescricaoCargo() const { return descricaoCargo; }

private:
    TFormUsuarios(std::shared_ptr<Senhas> senhas, QWidget *parent, const QSqlDatabase &db);

    std::shared_ptr<Senhas> senhas;
    QToolButton *botaoCargo;
    QLabel *descricaoCargo;
};
