#pragma once
#include "TFormCadastro.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Recados telefônicos": the messages taken on the telephone for the logged user, who
// marks each one as received. Only the user's own messages are listed, apart from the
// one this window has just saved for somebody else.
class TFormRecadosTelefonicos : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormRecadosTelefonicos(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    QCheckBox *CaixaTodos() const;
    QLineEdit *DataRecado() const { return edData; }
    QLineEdit *HoraRecado() const { return edHora; }
    QPushButton *BotaoOk() const { return btOk; }
    // "OK": the message shown was received.
    bool MarcaRecebido();
    // The kinds of message: text shown, value stored, in the order the list shows them.
    static QList<QPair<QString, QString>> Tipos();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    static DefinicaoCadastro Definicao(TFormRecadosTelefonicos *tela, int usuario);
    bool confereGravacao(RegistroEditavel &r);
    void preencheCaixas();
    void habilitaBotoes();

    QLineEdit *edData = nullptr;
    QLineEdit *edHora = nullptr;
    QPlainTextEdit *observacao = nullptr;
    QPushButton *btOk = nullptr;
};
