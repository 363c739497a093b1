#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QPushButton;

// "Identificação de usuário": the borderless login box shown over the main window at
// start-up and after a change of user. Three failed identifications (an unknown name
// or a wrong password) in one box end the application; suspended and cancelled users
// are refused without ending it, but their answers count as attempts. Closing the box
// while nobody is logged in ends the application too (GanchosSessao::Encerra).
// A login with the installation's initial password is let in only after the user has
// chosen another one ("Alterar senha"); leaving that dialog without a new password
// leaves nobody logged in and the box open.
class TFormLogIn : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaximoTentativas = 3;
    static constexpr int TamanhoUsuario = 15;

    explicit TFormLogIn(const QSqlDatabase &db = QSqlDatabase::database(), QWidget *parent = nullptr);

    int Tentativas() const { return tentativas; }
    void done(int resultado) override;

    // The support user's name, rewritten whenever "ADM" is typed.
    static QString NomeSuporte();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    QWidget *montaTitulo();
    QWidget *montaContato();
    void ajustaAltura();
    void saiUsuario();
    void entraSenha();
    void confirma();
    bool confereUsuario();
    bool trocaSenhaInicial();
    void recusa(const QString &mensagem, QLineEdit *foco);
    void habilitaBotoes(bool habilita);
    void enviaEmailSuporte();

    QSqlDatabase db;
    int tentativas = 0;
    QLineEdit *usuario = nullptr;
    QLineEdit *senha = nullptr;
    QLabel *nome = nullptr;
    QPushButton *confirmar = nullptr;
    QPushButton *cancelar = nullptr;
};
