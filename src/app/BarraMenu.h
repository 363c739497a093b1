#pragma once
#include <QWidget>

class FiguraAnimada;
class QAbstractButton;
class QStackedWidget;
class QToolButton;
struct ItemMenu;

// The button bar of the menu ("Menu_PanelBotoes"): one page of buttons a tab, built
// from the menu's table, the animated picture, and the side panel with "Ocultar Menu"
// / "Fixar Menu", the chat and the logoff buttons. Its content is always laid out
// AlturaAberta pixels high: while the bar opens and folds only part of it shows.
class BarraMenu : public QWidget
{
    Q_OBJECT
public:
    static constexpr int AlturaAberta = 58;

    explicit BarraMenu(QWidget *parent = nullptr);

    void MostraPagina(int pagina);
    int Pagina() const;
    QStackedWidget *Paginas() const { return paginas; }
    FiguraAnimada *Figura() const { return figura; }
    QAbstractButton *BotaoFixar() const;
    QAbstractButton *BotaoOcultar() const;
    // "Fixar Menu" visible (the bar is not pinned), or "Ocultar Menu" visible.
    void MostraFixar(bool fixar);

signals:
    void FixaMenuPedido();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QToolButton *criaBotao(const ItemMenu &item, QWidget *pai);
    void mostraMenuSuspenso(const ItemMenu &botao);

    QWidget *conteudo;
    QStackedWidget *paginas;
    FiguraAnimada *figura;
    QToolButton *fixar;
    QToolButton *ocultar;
};
