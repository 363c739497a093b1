/*
 * Lets the user mark exam types and, on "Selecionar", books them through
 * RegrasAtendimento::LancaExames. Its context (attendance number, doctor, origin, company, moment)
 * is read from Sessao exchange slots 1 to 5 in the constructor, and Selecionar clears the slots
 * before booking. Filtra rebuilds the model from Parametros::TiposExames, keeping rows whose
 * sort-column value holds the search text and sorting them, and typing restarts a 500 ms
 * single-shot timer so filtering waits for a pause. Marks live in a custom role of the code
 * column, are toggled by double click or Enter, and each rebuild starts every row unmarked.
 */
#include "TFormSelTiposExamesConsulta.h"
#include "Parametros.h"
#include "Sessao.h"
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int colCodigo = 0;
constexpr int colDescricao = 1;
// papelMarcado holds the mark and papelMarcado + 1 the numeric code, so Marcados never parses the
// cell's text.
constexpr int papelMarcado = Qt::UserRole + 1;
} // namespace

TFormSelTiposExamesConsulta::TFormSelTiposExamesConsulta(QWidget *parent, const QSqlDatabase &banco)
    : QDialog(parent), db(banco)
{
    setObjectName(QStringLiteral("FormSelTiposExamesConsulta"));
    setWindowTitle(QStringLiteral("Selecione os Tipos de Exame"));
    // what the caller left in the slots
    numero = Sessao::AreaTroca(1).toLongLong();
    medico = Sessao::AreaTroca(2).toLongLong();
    origem = RegrasAtendimento::OrigemDe(Sessao::AreaTroca(3).toString());
    // A missing or blank slot 4 gives -1, e.g. " " gives -1 and "12" gives 12.
    empresa = Sessao::AreaTroca(4).isValid() && !Sessao::AreaTroca(4).toString().trimmed().isEmpty()
                  ? Sessao::AreaTroca(4).toLongLong()
                  : -1;
    // Slot 5 is tried as a QDateTime first; when that is invalid, Parametros::DataHora converts
    // the raw value.
    momento = Sessao::AreaTroca(5).toDateTime();
    if (!momento.isValid())
        momento = Parametros::DataHora(Sessao::AreaTroca(5));

    rotulo = new QLabel(QStringLiteral("Localizar : Descrição"), this);
    busca = new QLineEdit(this);
    busca->setObjectName(QStringLiteral("EdtBusca"));
    busca->setMaxLength(30);
    auto *linhaBusca = new QHBoxLayout;
    linhaBusca->addWidget(rotulo);
    linhaBusca->addWidget(busca, 1);

    modelo = new QStandardItemModel(0, 2, this);
    modelo->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("GradeTipos"));
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->installEventFilter(this);
    connect(grade, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            Alterna(i.row());
    });
    // Column 0 sorts by TECodigo; any other column sorts by TEDescricao.
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        OrdenaPor(secao == colCodigo ? QStringLiteral("TECodigo") : QStringLiteral("TEDescricao"));
    });

    selecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    selecionar->setObjectName(QStringLiteral("BtnSelecionar"));
    selecionar->setDefault(true);
    cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    cancelar->setAutoDefault(false);
    // The dialog only closes when Selecionar returns true, so a failed booking leaves it open.
    connect(selecionar, &QPushButton::clicked, this, [this] {
        if (Selecionar())
            accept();
    });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(selecionar);
    botoes->addWidget(cancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(linhaBusca);
    layout->addWidget(grade, 1);
    layout->addLayout(botoes);
    resize(520, 440);

    temporizador = new QTimer(this);
    temporizador->setSingleShot(true);
    temporizador->setInterval(500);
    connect(temporizador, &QTimer::timeout, this, [this] { Filtra(busca->text()); });
    // textEdited fires only on user edits, so the setText below does not call back; the cursor is
    // restored because setText moves it to the end.
    connect(busca, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int p = busca->cursorPosition();
        if (t != t.toUpper()) {
            busca->setText(t.toUpper());
            busca->setCursorPosition(p);
        }
        temporizador->start();
    });
    // First fill with no text lists every type.
    Filtra(QString());
}

int TFormSelTiposExamesConsulta::Linhas() const { return modelo->rowCount(); }

void TFormSelTiposExamesConsulta::Filtra(const QString &texto)
{
    const QString t = texto.trimmed();
    QList<QPair<int, QString>> tipos;
    for (const QSqlRecord &r : Parametros::TiposExames()) {
        const int codigo = r.value(QStringLiteral("TECodigo")).toInt();
        const QString descricao = r.value(QStringLiteral("TEDescricao")).toString();
        // With the code as sort key the search matches its digits, e.g. "1" keeps 1, 10 and 21;
        // otherwise it matches the description, case-insensitively.
        const QString alvo = colunaOrdem == QLatin1String("TECodigo") ? QString::number(codigo) : descricao;
        if (!t.isEmpty() && !alvo.contains(t, Qt::CaseInsensitive))
            continue;
        tipos.append({codigo, descricao});
    }
    // Descriptions compare with Brazilian Portuguese collation, codes numerically; stable_sort
    // keeps source order for ties.
    const QCollator ordem(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::stable_sort(tipos.begin(), tipos.end(), [this, &ordem](const auto &a, const auto &b) {
        const int c = colunaOrdem == QLatin1String("TECodigo") ? (a.first < b.first ? -1 : a.first > b.first ? 1 : 0)
                                                                 : ordem.compare(a.second, b.second);
        return descendente ? c > 0 : c < 0;
    });
    modelo->removeRows(0, modelo->rowCount());
    for (const auto &tipo : std::as_const(tipos)) {
        auto *c = new QStandardItem(QString::number(tipo.first));
        c->setData(tipo.first, papelMarcado + 1);
        c->setData(false, papelMarcado);
        modelo->appendRow({c, new QStandardItem(tipo.second)});
    }
    // The current index goes to the first row so keyboard toggling works at once.
    if (modelo->rowCount() > 0)
        grade->setCurrentIndex(modelo->index(0, colDescricao));
    grade->resizeColumnToContents(colCodigo);
}

void TFormSelTiposExamesConsulta::OrdenaPor(const QString &coluna)
{
    // Clicking the current column flips the direction; a new column starts ascending, e.g.
    // Descrição clicked twice ends descending.
    descendente = coluna == colunaOrdem ? !descendente : false;
    colunaOrdem = coluna;
    rotulo->setText(QStringLiteral("Localizar : ")
                    + (coluna == QLatin1String("TECodigo") ? QStringLiteral("Código") : QStringLiteral("Descrição")));
    Filtra(busca->text());
}

void TFormSelTiposExamesConsulta::pinta(int linha)
{
    // The mark is read from the code column and every column of the row is painted blue or reset
    // to the default brush.
    const bool marcado = modelo->item(linha, colCodigo)->data(papelMarcado).toBool();
    for (int c = 0; c < modelo->columnCount(); ++c)
        modelo->item(linha, c)->setForeground(marcado ? QBrush(Qt::blue) : QBrush());
}

void TFormSelTiposExamesConsulta::Alterna(int linha)
{
    // Ignores rows out of range, such as -1 from an invalid current index on an empty list.
    if (linha < 0 || linha >= modelo->rowCount())
        return;
    QStandardItem *c = modelo->item(linha, colCodigo);
    c->setData(!c->data(papelMarcado).toBool(), papelMarcado);
    pinta(linha);
}

// Walks only the rows now in the model, in display order, returning the codes stored under
// papelMarcado + 1.
QList<int> TFormSelTiposExamesConsulta::Marcados() const
{
    QList<int> r;
    for (int i = 0; i < modelo->rowCount(); ++i)
        if (modelo->item(i, colCodigo)->data(papelMarcado).toBool())
            r << modelo->item(i, colCodigo)->data(papelMarcado + 1).toInt();
    return r;
}

bool TFormSelTiposExamesConsulta::Selecionar()
{
    // The slots are cleared even when nothing is booked; no marks, or an origin OrigemDe did not
    // resolve, returns true so the dialog just closes.
    Sessao::LimpaAreaTroca();
    const QList<int> tipos = Marcados();
    if (tipos.isEmpty() || !origem)
        return true;
    return RegrasAtendimento::LancaExames(db, *origem, numero, medico, empresa, momento, tipos, objectName());
}

bool TFormSelTiposExamesConsulta::eventFilter(QObject *objeto, QEvent *evento)
{
    // Return and Enter on the grid toggle the current row and are consumed, so they never reach
    // the default "Selecionar" button; other events go to QDialog.
    if (objeto == grade && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Alterna(grade->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
