#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;

// "Alterar senha": the logged user types the current password and the new one twice.
// The new password is stored as its hash.
class TFormAlteraSenha : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAlteraSenha(const QSqlDatabase &db = QSqlDatabase::database(), QWidget *parent = nullptr);

private:
    void altera();

    QSqlDatabase db;
    QLineEdit *atual = nullptr;
    QLineEdit *nova = nullptr;
    QLineEdit *confirmacao = nullptr;
};
