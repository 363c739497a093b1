#include "PainelPesquisa.h"
#include "ConjuntoRegistros.h"
#include "FiltrosEdicao.h"
#include "GradeRegistros.h"
#include "PesquisaLista.h"
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

PainelPesquisa::PainelPesquisa(PesquisaLista *p, const QList<ColunaRegistro> &colunas, const Opcoes &o, QWidget *parent)
    : QWidget(parent), pesquisa(p), opcoes(o)
{
    setObjectName(QStringLiteral("pnPesquisa"));
    grupo = new QGroupBox(QStringLiteral(" Localizar : "), this);
    grupo->setObjectName(QStringLiteral("gbLocalizar"));
    // An empty label in the options falls back to the search's own label.
    rotulo = new QLabel(o.rotulo.isEmpty() ? pesquisa->RotuloBusca() : o.rotulo, grupo);
    rotulo->setObjectName(QStringLiteral("lbBusca"));
    busca = new QLineEdit(grupo);
    busca->setObjectName(QStringLiteral("edBusca"));
    busca->setClearButtonEnabled(true);
    // A size of zero or less keeps the line edit's default maximum length.
    if (o.tamanhoMaximo > 0)
        busca->setMaxLength(o.tamanhoMaximo);
    rotulo->setBuddy(busca);
    todos = new QCheckBox(QStringLiteral("Todos"), grupo);
    todos->setObjectName(QStringLiteral("cbTodos"));
    auto *linha = new QHBoxLayout(grupo);
    linha->addWidget(rotulo);
    linha->addWidget(busca, 1);
    if (o.intervaloData > 0) {
        // a date column is searched for the single day typed here
        data = new QLineEdit(grupo);
        data->setObjectName(QStringLiteral("edData"));
        DefineMascara(data, QStringLiteral("##/##/####"));
        // Wide enough for 13 average characters plus 8 px, which fits the "##/##/####" mask.
        data->setMaximumWidth(data->fontMetrics().averageCharWidth() * 13 + 8);
        linha->addWidget(data);
        linha->addStretch(1);
        // The date box waits intervaloData, not the interval used for the text box.
        connect(data, &QLineEdit::textEdited, this, [this] { temporizador->start(opcoes.intervaloData); });
    }
    linha->addSpacing(8);
    linha->addWidget(todos);

    grade = new GradeRegistros(this);
    grade->DefineConjunto(pesquisa->Lista(), colunas);
    grade->MostraOrdem(pesquisa->ColunaBusca(), pesquisa->Descendente());

    temporizador = new QTimer(this);
    temporizador->setObjectName(QStringLiteral("tmBusca"));
    temporizador->setSingleShot(true);
    temporizador->setInterval(o.intervalo);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(grupo);
    l->addWidget(grade, 1);

    busca->installEventFilter(this);
    connect(busca, &QLineEdit::textEdited, this, [this](const QString &t) {
        // pasted or dropped text keeps only what the keys would have let through
        QString limpo;
        for (const QChar c : t)
            if (aceita(c))
                limpo += c;
        if (opcoes.maiusculas)
            limpo = limpo.toUpper();
        if (limpo != t) {
            // Moves the cursor back by the number of characters removed: "12a3" with the cursor at
            // 4 becomes "123" with the cursor at 3. qMax keeps it from going below 0.
            const int cursor = busca->cursorPosition() - int(t.size() - limpo.size());
            busca->setText(limpo);
            busca->setCursorPosition(qMax(0, cursor));
        }
        temporizador->start(opcoes.intervalo);
    });
    connect(temporizador, &QTimer::timeout, this, &PainelPesquisa::Executa);
    // Cancels any pending timed search before the search's "all" setting changes.
    connect(todos, &QCheckBox::toggled, this, [this](bool marcado) {
        temporizador->stop();
        pesquisa->DefineTodos(marcado);
        FocaBusca();
    });
    connect(grade, &GradeRegistros::tituloClicado, this, &PainelPesquisa::tituloClicado);
    connect(grade, &GradeRegistros::linhaEscolhida, this, &PainelPesquisa::linhaEscolhida);
    // Sets which box is visible from the kind of the column searched when the panel opens.
    mostraCaixas();
}

bool PainelPesquisa::buscaPorData() const
{
    const TipoDado t = pesquisa->TipoBusca();
    // False when the panel was built without a date box (intervaloData of 0 or less).
    return data && (t == TipoDado::Data || t == TipoDado::DataHora);
}

void PainelPesquisa::mostraCaixas()
{
    if (!data)
        return;
    const bool porData = buscaPorData();
    // Exactly one of the two boxes is visible.
    busca->setHidden(porData);
    data->setHidden(!porData);
}

TipoCampo PainelPesquisa::tipoTecla() const { return ColunaRegistro::TipoTecla(pesquisa->TipoBusca()); }

bool PainelPesquisa::aceita(QChar c) const
{
    const TipoCampo tipo = tipoTecla();
    // Only integer and decimal columns are filtered, and only with filtraTeclas; FiltraTecla gives
    // a null character for a key it refuses. Every other case accepts any printable character.
    if (opcoes.filtraTeclas && (tipo == TipoCampo::Inteiro || tipo == TipoCampo::Decimal))
        return !FiltraTecla(tipo, c).isNull();
    return c.isPrint();
}

void PainelPesquisa::Agenda(int ms) { temporizador->start(ms); }

void PainelPesquisa::Executa()
{
    // Stopping the timer keeps a direct call from being followed by a second, timed run.
    temporizador->stop();
    pesquisa->Busca(buscaPorData() ? data->text() : busca->text());
}

void PainelPesquisa::FocaBusca()
{
    QLineEdit *caixa = buscaPorData() ? data : busca;
    // Focus is set only on a visible box.
    if (caixa->isVisible())
        caixa->setFocus(Qt::OtherFocusReason);
}

void PainelPesquisa::tituloClicado(const QString &coluna)
{
    // The label changes only when ClicaTitulo reports a change of the searched column.
    if (pesquisa->ClicaTitulo(coluna))
        rotulo->setText(pesquisa->RotuloBusca());
    mostraCaixas();
    grade->MostraOrdem(pesquisa->ColunaBusca(), pesquisa->Descendente());
    FocaBusca();
}

bool PainelPesquisa::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == busca) {
        // With limpaAoFocar, the box is cleared each time it gains focus.
        if (evento->type() == QEvent::FocusIn && opcoes.limpaAoFocar)
            busca->clear();
        if (evento->type() == QEvent::KeyPress) {
            const auto *tecla = static_cast<QKeyEvent *>(evento);
            for (const QChar c : tecla->text())
                if (c.unicode() >= 0x20 && c.unicode() != 0x7f && !aceita(c))
                    return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
