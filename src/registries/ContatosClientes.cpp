#include "ContatosClientes.h"
#include "ConjuntoRegistros.h"
#include "Datas.h"
#include "Dialeto.h"
#include "GanchosAcesso.h"
#include "GradeRegistros.h"
#include "Mensagens.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "ProgramasExternos.h"
#include "RegistroEditavel.h"
#include "Relogio.h"
#include "Sessao.h"
#include "Telas.h"
#include "Transacao.h"
#include "Validacoes.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

class DelegadoContatos : public QStyledItemDelegate
{
public:
    DelegadoContatos(GradeRegistros *g, std::function<qint64()> principal)
        : QStyledItemDelegate(g), grade(g), principal(std::move(principal))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const QAbstractItemModel *m = i.model();
        const int sSeq = grade->SecaoDaColuna(QStringLiteral("CCSeq"));
        const int sSt = grade->SecaoDaColuna(QStringLiteral("CCStatus"));
        const qint64 seq = sSeq < 0 ? -1 : m->index(i.row(), sSeq).data(Qt::EditRole).toLongLong();
        const QString st = sSt < 0 ? QString() : m->index(i.row(), sSt).data(Qt::EditRole).toString().trimmed();
        QColor cor = o->palette.color(QPalette::Text);
        if (st == QLatin1String("C"))
            cor = Qt::red;
        else if (seq == principal())
            cor = Qt::blue;
        o->palette.setColor(QPalette::Text, cor);
    }

private:
    GradeRegistros *grade;
    std::function<qint64()> principal;
};

} // namespace

PaginaContatos::PaginaContatos(const PerfilClientes &p, RegistroEditavel *c, const QSqlDatabase &banco, QWidget *parent)
    : QWidget(parent), perfil(p), registroCliente(c), db(banco)
{
    setObjectName(QStringLiteral("tsContatos"));
    painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("pnContato"));
    static_cast<QFrame *>(painel)->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(painel);
    auto linha = [this](const QString &coluna, int largura) {
        auto *e = new QLineEdit(painel);
        e->setObjectName(coluna);
        if (largura > 0)
            e->setMaxLength(largura);
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * (qMin(largura, 40) + 2) + 8);
        campos.insert(coluna, e);
        return e;
    };
    auto lista2 = [this](const QString &coluna, const QList<QPair<QString, QString>> &o) {
        auto *cb = new QComboBox(painel);
        cb->setObjectName(coluna);
        cb->addItem(QString(), QString());
        for (const auto &i : o)
            cb->addItem(i.second, i.first);
        campos.insert(coluna, cb);
        return cb;
    };
    auto *nome = linha(QStringLiteral("CCNome"), 50);
    connect(nome, &QLineEdit::textEdited, nome, [nome](const QString &t) {
        const int c = nome->cursorPosition();
        nome->setText(t.toUpper());
        nome->setCursorPosition(c);
    });
    auto *email = linha(QStringLiteral("CCEmail"), 70);
    connect(email, &QLineEdit::textEdited, email, [email](const QString &t) {
        const int c = email->cursorPosition();
        email->setText(t.toLower());
        email->setCursorPosition(c);
    });
    auto *obs = new QPlainTextEdit(painel);
    obs->setObjectName(QStringLiteral("CCObs"));
    obs->setTabChangesFocus(true);
    obs->setMaximumHeight(obs->fontMetrics().height() * 3 + 12);
    campos.insert(QStringLiteral("CCObs"), obs);
    struct Item { QString coluna, rotulo; QWidget *w; int l, c, span; };
    const QList<Item> itens = {
        {QStringLiteral("CCNome"), QStringLiteral("Nome"), nome, 0, 0, 3},
        {QStringLiteral("CCStatus"), QStringLiteral("Status"),
         lista2(QStringLiteral("CCStatus"), {{QStringLiteral("A"), QStringLiteral("Ativo")}, {QStringLiteral("C"), QStringLiteral("Cancelado")}}), 0, 4, 1},
        {QStringLiteral("CCCargo"), p.Empresa() ? QStringLiteral("Cargo / Departamento") : QStringLiteral("Parentesco"),
         linha(QStringLiteral("CCCargo"), 30), 1, 0, 1},
        {QStringLiteral("CCSexo"), QStringLiteral("Sexo"),
         lista2(QStringLiteral("CCSexo"), {{QStringLiteral("M"), QStringLiteral("Masculino")}, {QStringLiteral("F"), QStringLiteral("Feminino")}}), 1, 2, 1},
        {QStringLiteral("CCDtNasc"), QStringLiteral("Nascimento"), linha(QStringLiteral("CCDtNasc"), 10), 1, 4, 1},
        {QStringLiteral("CCFone"), QStringLiteral("Telefone direto"), linha(QStringLiteral("CCFone"), 15), 2, 0, 1},
        {QStringLiteral("CCCelular"), QStringLiteral("Celular"), linha(QStringLiteral("CCCelular"), 15), 2, 2, 1},
        {QStringLiteral("CCRamal"), QStringLiteral("Ramal"), linha(QStringLiteral("CCRamal"), 6), 2, 4, 1},
        {QStringLiteral("CCEmail"), QStringLiteral("Email"), email, 3, 0, 3},
        {QStringLiteral("CCObs"), QStringLiteral("Observação"), obs, 4, 0, 5},
    };
    for (const Item &i : itens) {
        auto *r = new QLabel(i.rotulo, painel);
        r->setBuddy(i.w);
        g->addWidget(r, i.l, i.c * 1 + (i.c > 0 ? 0 : 0), Qt::AlignRight);
        g->addWidget(i.w, i.l, i.c + 1, 1, i.span, Qt::AlignLeft);
    }
    g->setColumnStretch(6, 1);
    painel->setEnabled(false);

    lista = new ConjuntoRegistros(db, this);
    const QList<ColunaRegistro> colunas = {
        {QStringLiteral("CCSeq"), QStringLiteral("Seq."), TipoDado::Inteiro},
        {QStringLiteral("CCNome"), QStringLiteral("Contato"), TipoDado::Texto, 2, 30},
        {QStringLiteral("CCCargo"), QStringLiteral("Cargo / Depto."), TipoDado::Texto, 2, 20},
        {QStringLiteral("CCFone"), QStringLiteral("Tel. direto"), TipoDado::Texto, 2, 13},
        {QStringLiteral("CCCelular"), QStringLiteral("Celular"), TipoDado::Texto, 2, 13},
    };
    lista->DefineColunas(colunas + QList<ColunaRegistro>{{QStringLiteral("CCDtNasc"), QString(), TipoDado::Data},
                                                         {QStringLiteral("Dt_Insert"), QString(), TipoDado::DataHora},
                                                         {QStringLiteral("Dt_Update"), QString(), TipoDado::DataHora}});
    grade = new GradeRegistros(this);
    grade->setObjectName(QStringLiteral("grContatos"));
    lista->Abre(QStringLiteral("select * from ClientesContatos where (1 = 2)"));
    grade->DefineConjunto(lista, colunas);
    grade->setItemDelegate(new DelegadoContatos(grade, [this] { return principal(); }));
    connect(lista, &ConjuntoRegistros::mudou, this, [this] {
        if (estado == Navegando)
            mostraAtual();
    });

    auto *barra = new QHBoxLayout;
    auto botao = [this, barra](const QString &nome, const QString &texto, std::function<void()> acao) {
        auto *b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolTip(texto);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, acao);
        botoes.insert(nome, b);
        barra->addWidget(b);
    };
    botao(QStringLiteral("btIncluirContato"), QStringLiteral("Incluir"), [this] { Incluir(); });
    botao(QStringLiteral("btAlterarContato"), QStringLiteral("Alterar"), [this] { Alterar(); });
    botao(QStringLiteral("btExcluirContato"), QStringLiteral("Excluir"), [this] { Excluir(); });
    botao(QStringLiteral("btGravarContato"), QStringLiteral("Gravar"), [this] { Gravar(); });
    botao(QStringLiteral("btDescartarContato"), QStringLiteral("Descartar"), [this] {
        if (MsgConfirma(QStringLiteral("Descartar alterações ?")))
            Descartar();
    });
    barra->addStretch(1);
    botao(QStringLiteral("btPrincipal"), QStringLiteral("Definir contato principal"), [this] { DefinePrincipal(); });
    botao(QStringLiteral("btEmail"), QStringLiteral("Enviar e-mail"), [this] { EnviaEmail(); });
    auto *l = new QVBoxLayout(this);
    l->addWidget(painel);
    l->addWidget(grade, 1);
    l->addLayout(barra);
    defineEstado(Navegando);
}

QToolButton *PaginaContatos::Botao(const QString &nome) const { return botoes.value(nome); }

qint64 PaginaContatos::cliente() const { return registroCliente->Codigo(); }

qint64 PaginaContatos::seqAtual() const
{
    return lista->Aberto() && !lista->Vazio() ? lista->Valor(QStringLiteral("CCSeq")).toLongLong() : -1;
}

qint64 PaginaContatos::principal() const
{
    const QString r = RetornaSql(QStringLiteral("select coalesce(CliRecado, -1) from Clientes where CliCodigo = %1").arg(cliente()), db).trimmed();
    return r.isEmpty() ? -1 : r.toLongLong();
}

QString PaginaContatos::Texto(const QString &c) const
{
    QWidget *w = campos.value(c);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text().trimmed();
    if (auto *cb = qobject_cast<QComboBox *>(w))
        return cb->currentData().toString();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    return QString();
}

void PaginaContatos::DefineTexto(const QString &c, const QString &t)
{
    QWidget *w = campos.value(c);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(t);
    else if (auto *cb = qobject_cast<QComboBox *>(w))
        cb->setCurrentIndex(qMax(0, cb->findData(t)));
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->setPlainText(t);
}

void PaginaContatos::mostraAtual()
{
    const bool tem = lista->Aberto() && !lista->Vazio();
    for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
        QString t;
        if (tem) {
            const ColunaRegistro col = lista->Coluna(it.key());
            t = ColunaRegistro::TextoEdicao(lista->Valor(it.key()), col.tipo, col.decimais);
        }
        DefineTexto(it.key(), t);
    }
}

void PaginaContatos::defineEstado(Estado e)
{
    estado = e;
    painel->setEnabled(e != Navegando);
    const bool navegando = e == Navegando;
    botoes.value(QStringLiteral("btIncluirContato"))->setEnabled(navegando);
    botoes.value(QStringLiteral("btAlterarContato"))->setEnabled(navegando);
    botoes.value(QStringLiteral("btExcluirContato"))->setEnabled(navegando);
    botoes.value(QStringLiteral("btGravarContato"))->setEnabled(!navegando);
    botoes.value(QStringLiteral("btDescartarContato"))->setEnabled(!navegando);
    botoes.value(QStringLiteral("btPrincipal"))->setEnabled(navegando);
    botoes.value(QStringLiteral("btEmail"))->setEnabled(navegando);
    grade->setEnabled(navegando);
}

void PaginaContatos::Carrega()
{
    if (estado != Navegando)
        return;
    const qint64 c = cliente();
    const qint64 seq = seqAtual();
    lista->Abre(QStringLiteral("select * from ClientesContatos where CliCodigo = 0%1 order by CCSeq").arg(c < 0 ? 0 : c));
    if (seq >= 0)
        lista->Localiza(QStringLiteral("CCSeq"), seq);
    mostraAtual();
    grade->viewport()->update();
}

bool PaginaContatos::Incluir()
{
    if (estado != Navegando || cliente() < 0 || !GanchosAcesso::Permite(perfil.tela, QStringLiteral("I")))
        return false;
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        DefineTexto(it.key(), QString());
    DefineTexto(QStringLiteral("CCStatus"), QStringLiteral("A"));
    DefineTexto(QStringLiteral("CCFone"), registroCliente->Texto(QStringLiteral("CliFone")));
    defineEstado(Inserindo);
    emit edicaoIniciada();
    campos.value(QStringLiteral("CCNome"))->setFocus();
    return true;
}

bool PaginaContatos::Alterar()
{
    if (estado != Navegando || seqAtual() < 0 || !GanchosAcesso::Permite(perfil.tela, QStringLiteral("A")))
        return false;
    statusAntes = Texto(QStringLiteral("CCStatus"));
    defineEstado(Editando);
    emit edicaoIniciada();
    campos.value(QStringLiteral("CCNome"))->setFocus();
    return true;
}

bool PaginaContatos::Descartar()
{
    if (estado == Navegando)
        return false;
    defineEstado(Navegando);
    mostraAtual();
    emit edicaoEncerrada();
    return true;
}

QString PaginaContatos::sucessor(qint64 seq) const
{
    const qint64 c = cliente();
    const int ativos = RetornaSql(QStringLiteral("select count(*) from ClientesContatos where CliCodigo = %1 and CCStatus = 'A'").arg(c), db)
                           .trimmed()
                           .toInt();
    if (ativos < 2)
        return QStringLiteral("null");
    const QString menor = RetornaSql(QStringLiteral("select coalesce(min(CCSeq), -1) from ClientesContatos where CliCodigo = %1 and "
                                                    "CCStatus = 'A' and CCSeq <> %2")
                                         .arg(c)
                                         .arg(seq),
                                     db)
                              .trimmed();
    return menor.isEmpty() || menor.toLongLong() < 0 ? QStringLiteral("null") : menor;
}

bool PaginaContatos::Gravar()
{
    if (estado == Navegando)
        return false;
    if (Texto(QStringLiteral("CCNome")).isEmpty()) {
        MsgAviso(QStringLiteral("Informe o nome do contato."));
        campos.value(QStringLiteral("CCNome"))->setFocus();
        return false;
    }
    if (Texto(QStringLiteral("CCSexo")).isEmpty()) {
        MsgAviso(QStringLiteral("Informe o sexo."));
        campos.value(QStringLiteral("CCSexo"))->setFocus();
        return false;
    }
    bool dataOk = true;
    const QVariant nasc = ColunaRegistro::Le(Texto(QStringLiteral("CCDtNasc")), TipoDado::Data, 2, &dataOk);
    if (!dataOk) {
        ValidaData(Texto(QStringLiteral("CCDtNasc")), true, true, false, true);
        campos.value(QStringLiteral("CCDtNasc"))->setFocus();
        return false;
    }
    const qint64 c = cliente();
    const bool inclusao = estado == Inserindo;
    ModeloRegistros::ConcluiLeituras(db);
    Transacao unidade(db);
    if (!unidade.Iniciada() || !unidade.Serializa(QStringLiteral("ClientesContatos")))
        return false;
    qint64 seq = seqAtual();
    QStringList antes;
    if (inclusao) {
        seq = RetornaSql(QStringLiteral("select coalesce(max(CCSeq), 0) from ClientesContatos where CliCodigo = %1").arg(c), db)
                  .trimmed()
                  .toLongLong()
              + 1;
    } else if (Texto(QStringLiteral("CCStatus")) != statusAntes) {
        // the main contact follows the status change
        const qint64 p = principal();
        if (p != seq) {
            const QString ativos = RetornaSql(
                QStringLiteral("select count(*) from ClientesContatos where CliCodigo = %1 and CCStatus = 'A'").arg(c), db);
            if (ativos.trimmed().toInt() == 0)
                antes << QStringLiteral("update Clientes set CliRecado = %1 where CliCodigo = %2").arg(seq).arg(c);
        } else {
            antes << QStringLiteral("update Clientes set CliRecado = %1 where CliCodigo = %2").arg(sucessor(seq)).arg(c);
        }
    }
    for (const QString &s : std::as_const(antes))
        if (!ExecutaSql(s, db))
            return false;
    const QVariant agora = DataHoraISO(Relogio::Agora());
    auto nulo = [this](const QString &col) { const QString t = Texto(col); return t.isEmpty() ? QVariant() : QVariant(t); };
    const QVariantList comuns = {nulo(QStringLiteral("CCNome")), nulo(QStringLiteral("CCCargo")), nulo(QStringLiteral("CCSexo")),
                                 nasc.isNull() || !nasc.isValid() ? QVariant() : QVariant(DataHoraISO(nasc.toDateTime())),
                                 nulo(QStringLiteral("CCFone")), nulo(QStringLiteral("CCCelular")),
                                 InteiroSQL(Texto(QStringLiteral("CCRamal"))) ? QVariant(*InteiroSQL(Texto(QStringLiteral("CCRamal")))) : QVariant(),
                                 nulo(QStringLiteral("CCEmail")), nulo(QStringLiteral("CCStatus")), nulo(QStringLiteral("CCObs"))};
    bool ok;
    if (inclusao) {
        ok = ExecutaSqlValores(QStringLiteral("insert into ClientesContatos (CCNome, CCCargo, CCSexo, CCDtNasc, CCFone, CCCelular, "
                                              "CCRamal, CCEmail, CCStatus, CCObs, CliCodigo, CCSeq, Usu_Insert, Dt_Insert) "
                                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               comuns + QVariantList{c, seq, Sessao::SessaoCodUsuario, agora}, db);
        if (ok && principal() < 0)
            ok = ExecutaSql(QStringLiteral("update Clientes set CliRecado = %1 where CliCodigo = %2").arg(seq).arg(c), db);
    } else {
        ok = ExecutaSqlValores(QStringLiteral("update ClientesContatos set CCNome = ?, CCCargo = ?, CCSexo = ?, CCDtNasc = ?, "
                                              "CCFone = ?, CCCelular = ?, CCRamal = ?, CCEmail = ?, CCStatus = ?, CCObs = ?, "
                                              "Usu_Update = ?, Dt_Update = ? where CliCodigo = ? and CCSeq = ?"),
                               comuns + QVariantList{Sessao::SessaoCodUsuario, agora, c, seq}, db);
    }
    if (!ok || !unidade.Confirma())
        return false;
    Sessao::AreaTroca(6) = seq;
    defineEstado(Navegando);
    emit edicaoEncerrada();
    emit clienteAlterado();
    Carrega();
    lista->Localiza(QStringLiteral("CCSeq"), seq);
    return true;
}

bool PaginaContatos::Excluir()
{
    const qint64 seq = seqAtual();
    if (estado != Navegando || seq < 0 || !GanchosAcesso::Permite(perfil.tela, QStringLiteral("E")))
        return false;
    const qint64 c = cliente();
    QString soma = QStringLiteral("select (select count(*) from PedidosVendas where CliCodigo = %1 and CCSeq = %2) + "
                                  "(select count(*) from Romaneio where RMDestinatCodigo = %1 and CCSeq = %2) + "
                                  "(select count(*) from NF where NFDestinatCodigo = %1 and CCSeq = %2)")
                       .arg(c)
                       .arg(seq);
    if (RetornaSql(Dialeto::Para(db).SqlExisteTabela(QStringLiteral("MontaQuadros")), db).trimmed().toInt() > 0)
        soma += QStringLiteral(" + (select count(*) from MontaQuadros where CliCodigo = %1 and CCSeq = %2)").arg(c).arg(seq);
    if (RetornaSql(soma, db).trimmed().toInt() > 0) {
        MsgAviso(QStringLiteral("Não será possível excluir esse contato,") + QuebraLinha()
                 + QStringLiteral("pois ele já está vinculado a um orçamento ou venda."));
        return false;
    }
    if (!ConfirmaExclusao())
        return false;
    QStringList comandos;
    if (principal() == seq)
        comandos << QStringLiteral("update Clientes set CliRecado = %1 where CliCodigo = %2").arg(sucessor(seq)).arg(c);
    comandos << QStringLiteral("delete from ClientesContatos where CliCodigo = %1 and CCSeq = %2").arg(c).arg(seq);
    ModeloRegistros::ConcluiLeituras(db);
    if (!ExecutaSql(comandos, db))
        return false;
    emit clienteAlterado();
    Carrega();
    return true;
}

bool PaginaContatos::DefinePrincipal()
{
    const qint64 seq = seqAtual();
    if (estado != Navegando || seq < 0)
        return false;
    if (principal() == seq) {
        MsgAviso(QStringLiteral("Esse já é o contato principal."));
        return false;
    }
    if (lista->Valor(QStringLiteral("CCStatus")).toString().trimmed() == QLatin1String("C")) {
        MsgAviso(QStringLiteral("Esse contato está cancelado.") + QuebraLinha()
                 + QStringLiteral("Você pode definir como principal apenas contatos ativos."));
        return false;
    }
    if (!MsgConfirma(QStringLiteral("Deseja definir esse contato como principal?")))
        return false;
    ModeloRegistros::ConcluiLeituras(db);
    if (!ExecutaSql(QStringLiteral("update Clientes set CliRecado = %1, Data_updat = %2, Usu_Updat = %3 where CliCodigo = %4")
                        .arg(seq)
                        .arg(Dialeto::Para(db).Agora())
                        .arg(Sessao::SessaoCodUsuario)
                        .arg(cliente()),
                    db))
        return false;
    emit clienteAlterado();
    Carrega();
    return true;
}

void PaginaContatos::EnviaEmail()
{
    if (estado != Navegando || seqAtual() < 0
        || lista->Valor(QStringLiteral("CCStatus")).toString().trimmed() == QLatin1String("C"))
        return;
    const QString email = lista->Valor(QStringLiteral("CCEmail")).toString().trimmed();
    if (email.isEmpty()) {
        MsgAviso(QStringLiteral("E-mail não cadastrado."));
        return;
    }
    AbreEndereco(QStringLiteral("mailto:") + email + QStringLiteral("?subject=Contato&body=")
                 + QString::fromUtf8(QUrl::toPercentEncoding(Sessao::SessaoNome)));
}
