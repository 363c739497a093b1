#pragma once
#include <QFrame>
#include <array>

class QAction;
class QToolButton;
class RegistroEditavel;

// The editing toolbar placed on every editing screen: nine buttons with captions, in
// two rows (navigation above, editing below), acting on a registry's maintenance
// record set. Screens hide the navigation row unless they say otherwise.
//
// The enabled state follows the record set and, for a child record, the parent's state
// that allows changing its rows (an attendance's exam rows look disabled while the
// attendance is only browsed); rights are never reflected here (the action itself is
// refused by the screen's checks). "Excluir" refuses while a record is
// pending; "Descartar" asks first.
class TFrameDBToolBar : public QFrame
{
    Q_OBJECT
public:
    enum Botao { Primeiro, Anterior, Proximo, Ultimo, Incluir, Alterar, Excluir, Gravar, Descartar, QuantidadeBotoes };

    explicit TFrameDBToolBar(QWidget *parent = nullptr);
    void DefineRegistro(RegistroEditavel *registro);
    RegistroEditavel *Registro() const { return registro; }
    void MostraNavegacao(bool mostra);

    // A screen of one record (the parameters): only "Alterar", "Gravar" and "Descartar",
    // each shown only while it can act ("Alterar" while browsing, the other two while
    // editing), and "Descartar" drops the changes without asking.
    void ModoRegistroUnico();
    // Another caption (with its "&" key) and hint for a button.
    void DefineLegenda(Botao b, const QString &legenda, const QString &dica);

    QToolButton *BotaoDe(Botao b) const { return botoes.at(b); }
    QAction *AcaoDe(Botao b) const { return acoes.at(b); }
    // Recomputes the enabled state of the nine buttons.
    void Atualiza();

    static QString Legenda(Botao b);

private:
    void pressiona(Botao b);

    RegistroEditavel *registro = nullptr;
    bool registroUnico = false;
    std::array<QAction *, QuantidadeBotoes> acoes{};
    std::array<QToolButton *, QuantidadeBotoes> botoes{};
};
