/*
 * Opens the program's screens, either inside the main window's MDI work area or as modal dialogs,
 * and sizes and places each one by how it was designed. AbreTela first looks for open screens by
 * objectName through FormulariosAbertos. Otherwise it builds the screen from its AberturaTela,
 * puts it in a QMdiSubWindow whose VigiaMoldura closes that frame once the screen leaves it, and
 * sizes the frame from bordaDe and tamanhoProjetado. AbreTelaModal and MostraPainelModal run a
 * nested dialog loop. Afterwards they free the form, or put the panel back where it was in its
 * layout. An Ampulheta holds the wait cursor while a screen is built.
 */
#include "Telas.h"
#include "JanelaPrincipal.h"
#include "Sistema.h"
#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QChildEvent>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolTip>

namespace {

// Hourglass while a screen is being built.
class Ampulheta
{
public:
    // Override cursors stack, so each push here must be matched by exactly one restore; the ativa
    // flag makes sure of that.
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { Libera(); }
    // Can be called early, as AbreTelaModal does before exec so the modal loop shows the normal
    // cursor. The flag then makes the destructor's later call do nothing.
    void Libera()
    {
        if (ativa)
            QApplication::restoreOverrideCursor();
        ativa = false;
    }

private:
    bool ativa = true;
};

enum class Borda { Nenhuma, Simples, Redimensionavel };

// How the screen was designed: frameless, fixed size, or sizeable.
Borda bordaDe(const QWidget *w)
{
    // A frameless flag wins over sizes. Equal minimum and maximum sizes, as setFixedSize leaves
    // them, mean a fixed screen. A widget with no sizes set has a minimum of 0x0 and a maximum of
    // QWIDGETSIZE_MAX, so it counts as sizeable.
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return Borda::Nenhuma;
    if (w->minimumSize() == w->maximumSize())
        return Borda::Simples;
    return Borda::Redimensionavel;
}

QSize tamanhoProjetado(const QWidget *w)
{
    // WA_Resized is set once resize was called on the widget, so a designed size wins over the
    // layout's sizeHint. The result never goes below the minimum or below 1x1. For example, an
    // invalid hint of -1x-1 with a 0x0 minimum gives 1x1.
    QSize s = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    return s.expandedTo(w->minimumSize()).expandedTo(QSize(1, 1));
}

// True only while the maximum is still the untouched default, and semMinimo only while the minimum
// is 0x0. The callers then impose their own limits.
bool semMaximo(const QWidget *w) { return w->maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }
bool semMinimo(const QWidget *w) { return w->minimumSize().isNull(); }

// The background picture fills the work area.
QSize tamanhoFundo(QMdiArea *area) { return area->viewport()->size(); }

int posicaoEsquerda(QMdiArea *area, int largura)
{
    // With no side panel, or a hidden one, the screen goes 3 px from the left edge.
    QWidget *painel = JanelaPrincipal::PainelVerificacoes();
    if (!painel || !painel->isVisible())
        return 3;
    const int larguraPrincipal = area->viewport()->width();
    // The panel is not a child of the viewport, so its right edge is mapped through global
    // coordinates.
    const QPoint direita = area->viewport()->mapFromGlobal(painel->mapToGlobal(QPoint(painel->width(), 0)));
    const int esquerda = direita.x() + 3;
    // If the frame does not fit beside the panel with 10 px to spare, it is pushed to the
    // viewport's right edge. Example: a 1000 px viewport with the panel ending at x=200 gives 203
    // for a 700 px frame (903 < 990). An 800 px frame gets 1000-800-22 = 178.
    if (esquerda + largura < larguraPrincipal - 10)
        return esquerda;
    return larguraPrincipal - largura - 22;
}

void trazParaFrente(QWidget *w)
{
    // An MDI child is restored, raised and made the active subwindow. Any other window is
    // restored, raised and activated as a top-level window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        sub->raise();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        return;
    }
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

// Flags for framed MDI children: a title, a system menu, and minimize and close buttons, but no
// maximize button.
const Qt::WindowFlags iconesTela = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// The layout (anywhere under raiz) that holds w, and where.
struct Lugar {
    QLayout *layout = nullptr;
    int indice = -1;
    int linha = 0, coluna = 0, linhas = 1, colunas = 1;
};

// indexOf only sees the direct items of a layout, so the search recurses depth-first into nested
// layouts. Items that are widgets or spacers give a null layout, which the null check ends. The
// cell and spans are filled only for a QGridLayout; for other layouts they keep row 0, column 0
// and a 1x1 span.
bool procuraLugar(QLayout *raiz, QWidget *w, Lugar &lugar)
{
    if (!raiz)
        return false;
    const int i = raiz->indexOf(w);
    if (i >= 0) {
        lugar.layout = raiz;
        lugar.indice = i;
        if (auto *grade = qobject_cast<QGridLayout *>(raiz))
            grade->getItemPosition(i, &lugar.linha, &lugar.coluna, &lugar.linhas, &lugar.colunas);
        return true;
    }
    for (int k = 0; k < raiz->count(); ++k)
        if (procuraLugar(raiz->itemAt(k)->layout(), w, lugar))
            return true;
    return false;
}

// Watches a frame: when the screen inside it is gone (it closed and freed itself), the
// frame is closed too, once control is back in the event loop (the screen is still
// being destroyed when the frame hears of it).
class VigiaMoldura : public QObject
{
public:
    // Parented to the frame, so it is freed along with the frame.
    VigiaMoldura(QMdiSubWindow *moldura) : QObject(moldura), moldura(moldura), tela(moldura->widget())
    {
        moldura->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // ChildRemoved reaches the frame when the screen is deleted (WA_DeleteOnClose) or given
        // another parent. The pointer is only compared, never used. tela is cleared so that a
        // second event cannot queue a second close.
        if (objeto == moldura && evento->type() == QEvent::ChildRemoved && tela
            && static_cast<QChildEvent *>(evento)->child() == tela) {
            tela = nullptr;
            // AcompanhaTela set WA_DeleteOnClose on the frame, so this close deletes the frame.
            // Queuing it lets the screen's destructor return first.
            QMetaObject::invokeMethod(moldura, &QWidget::close, Qt::QueuedConnection);
        }
        // Returns false so the frame still handles the event itself.
        return false;
    }

private:
    QMdiSubWindow *moldura;
    QObject *tela;   // compared only: it may be half destroyed when it leaves
};

} // namespace

void AcompanhaTela(QMdiSubWindow *moldura)
{
    // A frame without a widget gets neither the attribute nor a watcher.
    if (moldura && moldura->widget()) {
        moldura->setAttribute(Qt::WA_DeleteOnClose);
        new VigiaMoldura(moldura);
    }
}

QString NomeTela(const QMetaObject &classe)
{
    // Example: "Ns::TFormEmpresas" gives "FormEmpresas". Only one leading "T" is removed, so
    // "TTela" gives "Tela", and a name without a "T" is left as it is.
    QString nome = QString::fromLatin1(classe.className());
    if (const int ns = nome.lastIndexOf(QLatin1String("::")); ns >= 0)
        nome = nome.mid(ns + 2);
    if (nome.startsWith(QLatin1Char('T')))
        nome.remove(0, 1);
    return nome;
}

QList<QWidget *> FormulariosAbertos(const QString &nome)
{
    QList<QWidget *> achados;
    auto confere = [&](QWidget *w) {
        if (w && !achados.contains(w) && w->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            achados.append(w);
    };
    // MDI children are only reachable through subWindowList, because their content widget is not
    // top-level. They come first, so AbreTela returns an MDI screen before a standalone window.
    // The contains check keeps each widget once.
    if (QMdiArea *area = JanelaPrincipal::AreaMdi())
        for (QMdiSubWindow *sub : area->subWindowList())
            confere(sub->widget());
    for (QWidget *w : QApplication::topLevelWidgets())
        confere(w);
    return achados;
}

bool FormularioAberto(const QString &nome)
{
    Sistema::ChamaRecolheMenu();
    return !FormulariosAbertos(nome).isEmpty();
}

QWidget *AbreTela(const AberturaTela &tela, bool novaInstancia)
{
    // The menu is folded even when the AberturaTela is empty.
    Sistema::ChamaRecolheMenu();
    if (!tela)
        return nullptr;
    Ampulheta ampulheta;
    if (!novaInstancia) {
        const QList<QWidget *> abertos = FormulariosAbertos(tela.nome);
        if (!abertos.isEmpty()) {
            // Every match is brought forward in turn, so the last one ends up on top and active
            // while the first is returned.
            for (QWidget *w : abertos)
                trazParaFrente(w);
            return abertos.first();
        }
    }
    QWidget *form = tela.cria();
    if (!form)
        return nullptr;
    // The name set here is what FormulariosAbertos finds later. A screen that sets its own
    // objectName is found only by that name.
    if (form->objectName().isEmpty())
        form->setObjectName(tela.nome);
    QMdiArea *area = JanelaPrincipal::AreaMdi();
    if (!area) {
        // No main window (a tool or a test): the screen is a window of its own.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        return form;
    }

    // Read from the screen as designed, before the frame and show() can change its size.
    const Borda borda = bordaDe(form);
    const QSize projetado = tamanhoProjetado(form);
    auto *sub = new QMdiSubWindow;
    // Deleting the screen on close produces the ChildRemoved event that lets VigiaMoldura close
    // the frame.
    form->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWidget(form);
    AcompanhaTela(sub);
    form->show();
    area->addSubWindow(sub, borda == Borda::Nenhuma ? (Qt::SubWindow | Qt::FramelessWindowHint) : iconesTela);
    const QMargins m = sub->contentsMargins();
    // The frame's outer size is the designed size plus the frame's contents margins. Example:
    // 600x400 with margins of 4, 30, 4 and 4 gives 608x434.
    const QSize externo = projetado + QSize(m.left() + m.right(), m.top() + m.bottom());
    switch (borda) {
    case Borda::Nenhuma:
        sub->resize(externo);
        break;
    case Borda::Redimensionavel: {
        sub->resize(externo);
        if (semMinimo(form))
            sub->setMinimumSize(externo);
        // The maximum comes from the work area minus 10 px in each direction, but is never smaller
        // than the minimum. Example: a 1000x700 viewport gives 990x690; with a 1200x800 minimum it
        // gives 1200x800.
        if (semMaximo(form))
            sub->setMaximumSize((tamanhoFundo(area) - QSize(10, 10)).expandedTo(sub->minimumSize()));
        break;
    }
    case Borda::Simples:
        sub->setFixedSize(externo);
        break;
    }
    // The top is always 3 px. The left comes from posicaoEsquerda, using the frame's final width.
    sub->move(posicaoEsquerda(area, sub->width()), 3);
    sub->show();
    area->setActiveSubWindow(sub);
    return form;
}

int AbreTelaModal(QWidget *form)
{
    Sistema::ChamaRecolheMenu();
    // A null form gives Rejected and nothing is created.
    if (!form)
        return QDialog::Rejected;
    Ampulheta ampulheta;
    QWidget *janela = JanelaPrincipal::Janela();
    const Borda borda = bordaDe(form);
    const QSize projetado = tamanhoProjetado(form);
    // Read before the form is wrapped or given another parent.
    const bool semMax = semMaximo(form), semMin = semMinimo(form);

    // Both pointers become null if their object is destroyed while the dialog runs, so the deletes
    // below are then skipped.
    QPointer<QWidget> guarda = form;
    QDialog *dialogo = qobject_cast<QDialog *>(form);
    QPointer<QDialog> envelope;
    if (!dialogo) {
        // The envelope is named "<form>_Modal", so a search by the form's own name does not match
        // it.
        envelope = new QDialog(janela);
        envelope->setObjectName(form->objectName() + QStringLiteral("_Modal"));
        envelope->setWindowTitle(form->windowTitle());
        auto *l = new QVBoxLayout(envelope);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(form);
        dialogo = envelope;
    } else {
        // An existing QDialog is put under the main window as a dialog. A null janela leaves it
        // top-level.
        dialogo->setParent(janela, Qt::Dialog);
    }
    // These flags replace the form's own flags: no minimize or maximize buttons.
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borda == Borda::Nenhuma)
        flags |= Qt::FramelessWindowHint;
    dialogo->setWindowFlags(flags);
    dialogo->resize(projetado);
    if (borda == Borda::Redimensionavel) {
        // The limit comes from the work area's viewport, or else the main window's size. Without
        // either, the QSize is invalid and no maximum is set.
        const QSize fundo = JanelaPrincipal::AreaMdi() ? tamanhoFundo(JanelaPrincipal::AreaMdi())
                                                       : (janela ? janela->size() : QSize());
        if (semMin)
            dialogo->setMinimumSize(projetado);
        if (semMax && fundo.isValid())
            dialogo->setMaximumSize((fundo - QSize(20, 20)).expandedTo(dialogo->minimumSize()));
    } else if (borda == Borda::Simples) {
        dialogo->setFixedSize(projetado);
    }
    if (janela)
        dialogo->move(janela->frameGeometry().center() - QPoint(dialogo->width() / 2, dialogo->height() / 2));
    ampulheta.Libera();
    const int resultado = dialogo->exec();
    if (envelope)
        delete envelope.data();  // frees the form with it
    else if (guarda)
        delete guarda.data();
    return resultado;
}

void MostraAbas(QTabWidget *abas, bool visivel)
{
    if (!abas)
        return;
    // The current tab is always left visible; only the others follow visivel.
    for (int i = 0; i < abas->count(); ++i)
        if (i != abas->currentIndex())
            abas->setTabVisible(i, visivel);
}

void CorFoco(QWidget *campo, bool entrando)
{
    // Only line edits and text edits are recoloured; other widgets are left as they are.
    if (!qobject_cast<QLineEdit *>(campo) && !qobject_cast<QPlainTextEdit *>(campo) && !qobject_cast<QTextEdit *>(campo))
        return;
    QPalette p = campo->palette();
    // Only the Base role changes and the rest of the widget's palette is kept. On leaving, Base
    // comes back from the application palette for that widget's class.
    p.setColor(QPalette::Base, entrando ? QToolTip::palette().color(QPalette::ToolTipBase)
                                        : QApplication::palette(campo).color(QPalette::Base));
    campo->setPalette(p);
}

int MostraPainelModal(QWidget *painel, QAbstractButton *ok, QAbstractButton *cancelar)
{
    if (!painel)
        return QDialog::Rejected;
    QWidget *pai = painel->parentWidget();
    // The geometry and layout slot are taken before the panel moves, so it can go back to exactly
    // the same place.
    const QRect geometria = painel->geometry();
    Lugar lugar;
    if (pai)
        procuraLugar(pai->layout(), painel, lugar);

    if (lugar.layout)
        lugar.layout->removeWidget(painel);

    // A dialog on the stack, owned by the main window or else the active window, and destroyed
    // when the function returns.
    QDialog janela(JanelaPrincipal::Janela() ? JanelaPrincipal::Janela() : QApplication::activeWindow(),
                   Qt::Dialog | Qt::FramelessWindowHint);
    auto *l = new QVBoxLayout(&janela);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(painel);
    painel->show();
    QList<QMetaObject::Connection> ligacoes;
    // The connections are kept so they can be removed right after exec; the buttons stay with the
    // panel.
    if (ok)
        ligacoes << QObject::connect(ok, &QAbstractButton::clicked, &janela, &QDialog::accept);
    if (cancelar)
        ligacoes << QObject::connect(cancelar, &QAbstractButton::clicked, &janela, &QDialog::reject);
    // The dialog takes the panel's size hint and is centred on the available area of its screen.
    janela.adjustSize();
    if (QScreen *tela = janela.screen())
        janela.move(tela->availableGeometry().center() - QPoint(janela.width() / 2, janela.height() / 2));
    const int resultado = janela.exec();
    for (const auto &c : ligacoes)
        QObject::disconnect(c);

    // The panel is taken out of the dialog and given its old parent before the dialog is
    // destroyed. Without this, the dialog would delete the panel as one of its children. With no
    // former parent, the panel becomes a hidden top-level window.
    l->removeWidget(painel);
    painel->hide();
    painel->setParent(pai);
    // A box layout gets the panel back at its old index, and a grid at its old cell and spans. Any
    // other layout, or none, just gets the old geometry back.
    if (auto *caixa = qobject_cast<QBoxLayout *>(lugar.layout))
        caixa->insertWidget(lugar.indice, painel);
    else if (auto *grade = qobject_cast<QGridLayout *>(lugar.layout))
        grade->addWidget(painel, lugar.linha, lugar.coluna, lugar.linhas, lugar.colunas);
    else
        painel->setGeometry(geometria);
    painel->hide();
    return resultado;
}

void PainelVerificacoes(bool fechar)
{
    QLabel *seta = JanelaPrincipal::SetaVerificacoes();
    // The arrow shows "<" while the panel is open and ">" while it is closed. Clicking only when
    // it points the wanted way keeps repeated calls from toggling the panel back.
    if (seta && seta->text() == (fechar ? QLatin1String("<") : QLatin1String(">")))
        JanelaPrincipal::ClicaSetaVerificacoes();
}
