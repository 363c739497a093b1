#pragma once
#include <QLineEdit>

// A password box: masked with "*", at most 10 characters.
class CampoSenha : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int Tamanho = 10;
    explicit CampoSenha(QWidget *parent = nullptr);
};
