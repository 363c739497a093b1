/*
 * Builds a lookup widget from a DefinicaoBusca: a right-aligned code box, a "..." button that
 * opens the definition's selection dialog, and a label showing the name read for the code. NomeDe
 * is the only read, a select on the definition's table with the code bound as a parameter, and
 * AtualizaNome, Confere and the focus handling all go through it. Until Vincula ties the widget to
 * a RegistroEditavel column, the box's own text drives the name. After that, the record set's
 * mudou and valorMudou signals drive it, and a choice from the dialog goes into the record instead
 * of the box.
 */
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "ContratoSelecao.h"
#include "Dialeto.h"
#include "FiltrosEdicao.h"
#include "FiltrosTecla.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

CampoBusca::CampoBusca(const DefinicaoBusca &d, QWidget *pai, const QSqlDatabase &banco)
    : QWidget(pai), def(d), db(banco)
{
    setObjectName(QStringLiteral("cb") + def.chave);
    codigo = new QLineEdit(this);
    codigo->setObjectName(def.chave);
    codigo->setAlignment(Qt::AlignRight);
    // Caps the box at about nine average characters plus 8 pixels for the frame; with a 7-pixel
    // average character that is 71 pixels.
    codigo->setMaximumWidth(codigo->fontMetrics().averageCharWidth() * 9 + 8);
    AnexaFiltraTeclaNumerica(codigo, true, true, false, true);
    // a paste that is not a whole number is refused whole (never cut down to its digits)
    codigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), codigo));
    // Lets eventFilter see the box's focus-in and focus-out, which drive the automatic dialog and
    // the standalone check.
    codigo->installEventFilter(this);
    botao = new QToolButton(this);
    botao->setObjectName(QStringLiteral("bt") + def.chave);
    botao->setText(QStringLiteral("..."));
    // Clicking a button that takes no focus leaves the focus in the box, so opening the dialog by
    // mouse does not fire the box's focus-out check.
    botao->setFocusPolicy(Qt::NoFocus);
    nome = new QLabel(this);
    nome->setObjectName(QStringLiteral("lbNome") + def.chave);
    nome->setMinimumWidth(200);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(codigo);
    l->addWidget(botao);
    l->addWidget(nome, 1);
    connect(botao, &QToolButton::clicked, this, &CampoBusca::Seleciona);
    // standing alone, the name follows what is typed
    connect(codigo, &QLineEdit::textChanged, this, [this] {
        // Once bound, the record set's signals connected in Vincula refresh the name, so the name
        // is not read here a second time.
        if (!registro)
            AtualizaNome();
    });
}

// The name column is def.nome, or the key itself when no name column is set; the optional
// condition is wrapped in parentheses so that an 'or' inside it cannot widen the match on the key.
std::optional<QString> CampoBusca::NomeDe(qint64 c) const
{
    // the code typed is bound, never written into the text
    QString sql = QStringLiteral("select ") + (def.nome.isEmpty() ? def.chave : def.nome) + QStringLiteral(" from ")
                  + def.tabela + QStringLiteral(" where ") + def.chave + QStringLiteral(" = ?");
    if (!def.condicao.trimmed().isEmpty())
        sql += QStringLiteral(" and (") + def.condicao + QLatin1Char(')');
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    q.addBindValue(c);
    // A failed prepare or execution is reported through TrataFalhaSql and gives nothing, the same
    // answer as a code with no row, so Confere refuses the code in both cases.
    if (!ok || !q.exec()) {
        TrataFalhaSql(db, sql, q.lastError(), QString(), true, true);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

void CampoBusca::AtualizaNome()
{
    if (def.nomeDaTela)
        return;
    const auto n = InteiroSQL(codigo->text().trimmed());
    const auto achado = n ? NomeDe(*n) : std::nullopt;
    nome->setText(achado.value_or(QString()));
}

void CampoBusca::DefineNome(const QString &texto) { nome->setText(texto); }

bool CampoBusca::Seleciona()
{
    if (!def.dialogo)
        return false;
    if (registro && !registro->Manutencao()->Pendente())
        return false;
    const ResultadoSelecao r = AbreSelecao(def.dialogo(db));
    if (!r.escolhido)
        return false;
    // the name follows: the record's change (bound) or the box's text (alone)
    if (registro)
        registro->DefineValor(coluna, r.codigo);
    else
        codigo->setText(QString::number(r.codigo));
    // OtherFocusReason keeps eventFilter from reopening the dialog on this focus-in, since only
    // Tab, Backtab and mouse focus open it.
    codigo->setFocus(Qt::OtherFocusReason);
    emit escolhido(r.codigo);
    return true;
}

bool CampoBusca::Confere()
{
    if (!registro)
        AtualizaNome();
    const QString t = codigo->text().trimmed();
    if (t.isEmpty())
        return true;
    const auto n = InteiroSQL(t);
    if (n && NomeDe(*n))
        return true;
    if (def.limpaRecusado && !registro)
        codigo->clear();
    if (!def.mensagem.isEmpty()) {
        if (def.mensagemDeErro)
            MsgErro(def.mensagem);
        else
            MsgAviso(def.mensagem);
    }
    // once the focus change in progress is over; a record brings the field's page forward
    if (registro)
        QTimer::singleShot(0, registro, [r = registro, c = coluna] { r->Foco(c); });
    else
        QTimer::singleShot(0, codigo, [c = codigo] { c->setFocus(Qt::OtherFocusReason); });
    return false;
}

bool CampoBusca::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == codigo && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)) {
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
        if (evento->type() == QEvent::FocusIn) {
            if (Sessao::AbreCaixasSelecaoAut && codigo->text().trimmed().isEmpty()
                && (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason || razao == Qt::MouseFocusReason))
                QTimer::singleShot(0, this, &CampoBusca::Seleciona);
        } else if (!registro && codigo->isVisible() && razao != Qt::ActiveWindowFocusReason
                   && razao != Qt::PopupFocusReason) {
            // alone: leaving the box for another field of the window (not a dialog or
            // another window taking over); a bound field is checked by VinculoCampos
            Confere();
        }
    }
    // The event is never consumed, so the box still receives every focus event.
    return QWidget::eventFilter(objeto, evento);
}

void CampoBusca::Vincula(RegistroEditavel *r, const QString &c)
{
    registro = r;
    coluna = c;
    // two lookups of one table on a screen (two cities) keep distinct names
    setObjectName(QStringLiteral("cb") + c);
    codigo->setObjectName(c);
    botao->setObjectName(QStringLiteral("bt") + c);
    nome->setObjectName(QStringLiteral("lbNome") + c);
    connect(r->Manutencao(), &ConjuntoRegistros::mudou, this, &CampoBusca::AtualizaNome);
    connect(r->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &col) {
        if (col.compare(coluna, Qt::CaseInsensitive) == 0)
            AtualizaNome();
    });
    AtualizaNome();
}
