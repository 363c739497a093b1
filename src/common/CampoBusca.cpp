#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "ContratoSelecao.h"
#include "Dialeto.h"
#include "FiltrosTecla.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "RegistroEditavel.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

CampoBusca::CampoBusca(const DefinicaoBusca &d, QWidget *pai, const QSqlDatabase &banco)
    : QWidget(pai), def(d), db(banco)
{
    setObjectName(QStringLiteral("cb") + def.chave);
    codigo = new QLineEdit(this);
    codigo->setObjectName(def.chave);
    codigo->setAlignment(Qt::AlignRight);
    codigo->setMaximumWidth(codigo->fontMetrics().averageCharWidth() * 9 + 8);
    AnexaFiltraTeclaNumerica(codigo, true, true, false, true);
    botao = new QToolButton(this);
    botao->setObjectName(QStringLiteral("bt") + def.chave);
    botao->setText(QStringLiteral("..."));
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
        if (!registro)
            AtualizaNome();
    });
}

std::optional<QString> CampoBusca::NomeDe(qint64 c) const
{
    QString sql = QStringLiteral("select ") + (def.nome.isEmpty() ? def.chave : def.nome) + QStringLiteral(" from ")
                  + def.tabela + QStringLiteral(" where ") + def.chave + QStringLiteral(" = ") + QString::number(c);
    if (!def.condicao.trimmed().isEmpty())
        sql += QStringLiteral(" and (") + def.condicao + QLatin1Char(')');
    bool ok = false;
    const QStringList linhas = RetornaSqlLista(sql, QStringLiteral("\n"), db, QString(), QString(), &ok)
                                   .split(QLatin1Char('\n'));
    if (!ok || linhas.size() < 2)
        return std::nullopt;
    return linhas.first().trimmed();
}

void CampoBusca::AtualizaNome()
{
    const auto n = InteiroSQL(codigo->text().trimmed());
    const auto achado = n ? NomeDe(*n) : std::nullopt;
    nome->setText(achado.value_or(QString()));
}

bool CampoBusca::Seleciona()
{
    if (!def.dialogo)
        return false;
    if (registro && !registro->Manutencao()->Pendente())
        return false;
    const ResultadoSelecao r = AbreSelecao(def.dialogo(db));
    if (!r.escolhido)
        return false;
    if (registro)
        registro->DefineValor(coluna, r.codigo);
    else
        codigo->setText(QString::number(r.codigo));
    AtualizaNome();
    codigo->setFocus(Qt::OtherFocusReason);
    emit escolhido(r.codigo);
    return true;
}

bool CampoBusca::Confere()
{
    const QString t = codigo->text().trimmed();
    if (t.isEmpty())
        return true;
    const auto n = InteiroSQL(t);
    if (n && NomeDe(*n))
        return true;
    if (!def.mensagem.isEmpty())
        MsgAviso(def.mensagem);
    QTimer::singleShot(0, codigo, [c = codigo] { c->setFocus(Qt::OtherFocusReason); });
    return false;
}

void CampoBusca::Vincula(RegistroEditavel *r, const QString &c)
{
    registro = r;
    coluna = c;
    codigo->setObjectName(c);
    connect(r->Manutencao(), &ConjuntoRegistros::mudou, this, &CampoBusca::AtualizaNome);
    connect(r->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &col) {
        if (col.compare(coluna, Qt::CaseInsensitive) == 0)
            AtualizaNome();
    });
    AtualizaNome();
}
