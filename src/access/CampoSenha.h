#pragma once
#include <QLineEdit>

// A password box: masked with "*", at most 64 characters. Passwords are kept as hashes,
// so their length costs nothing in the database; the clear passwords of at most 10
// characters of older databases fit and keep working.
class CampoSenha : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int Tamanho = 64;
    explicit CampoSenha(QWidget *parent = nullptr);
};
