#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Stands in for the screen rights while it lives: installed into
// GanchosAcesso::PermissoesTela, it records every right asked and answers it; when it
// goes the hook is empty again (every right granted, silently).
class GravadorDireitos
{
public:
    // 'separador' joins the text and the letter of each entry of 'pedidos'.
    explicit GravadorDireitos(const QString &separador = QStringLiteral("|"));
    ~GravadorDireitos();
    GravadorDireitos(const GravadorDireitos &) = delete;
    GravadorDireitos &operator=(const GravadorDireitos &) = delete;

    QStringList pedidos;   // every right asked, in order: text + separator + letter
    QStringList letras;    // the same, the letter alone

    // The answer: 'regra' when it is set (it sees every right asked), otherwise
    // 'concede'; a right in 'recusadas' is refused either way. An entry of 'recusadas'
    // is a letter alone (refused on every screen) or text + separator + letter.
    bool concede = true;
    std::function<bool(const QString &texto, const QString &letra)> regra;
    QStringList recusadas;

    void Limpa();

private:
    QString separador;
};
