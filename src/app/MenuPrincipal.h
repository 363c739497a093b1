#pragma once
#include <QObject>
#include <functional>

class BarraMenu;
class QMdiArea;
class QTabBar;
class QVBoxLayout;
class QWidget;

// The main window's menu: the row of tabs ("Menu_PageControl") over the button bar.
// The bar floats over the work area and folds away whenever a screen opens or the
// background is clicked, unless it is pinned ("Fixar Menu"): then it is docked under
// the tabs and the screens open below it.
class MenuPrincipal : public QObject
{
    Q_OBJECT
public:
    static constexpr int AlturaAbas = 25;
    static constexpr int AlturaGuias = 20;
    static constexpr int LarguraFigura = 1300;   // the picture shows on wider bars

    // hospede: the widget the work area lives in; layout: its vertical layout, whose
    // first rows become the tabs (and the pinned bar); area: the work area.
    MenuPrincipal(QWidget *hospede, QVBoxLayout *layout, QMdiArea *area);

    void PreparaMenu();
    void MostraMenu();
    void RecolheMenu();
    void FixaMenu();
    // The user is being changed: tabs hidden and bar closed until the next login.
    void FechaMenu();

    bool Fixado() const;   // "Ocultar Menu" showing
    bool Aberto() const;   // bar shown and taller than zero
    QWidget *LinhaAbas() const { return linhaAbas; }
    QTabBar *Abas() const { return abas; }
    BarraMenu *Barra() const { return barra; }

    // Waits between the opening steps (15 ms), keeping the windows painted.
    std::function<void(int ms)> Pausa;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void defineAltura(int altura);
    void posiciona();
    void acopla(bool acoplar);
    int larguraFundo() const;

    QWidget *hospede;
    QVBoxLayout *layout;
    QMdiArea *area;
    QWidget *linhaAbas;
    QTabBar *abas;
    BarraMenu *barra;
    bool acoplada = false;
    bool animando = false;
};
