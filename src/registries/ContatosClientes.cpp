/*
 * Defines the contacts of a client, a child registry of ClientesContatos numbered within each
 * client, and keeps Clientes.CliRecado, the main contact, in step with it. Definicao supplies list
 * columns, fields, defaults and validations, plus hooks that move CliRecado inside the same unit
 * as each save or delete. CompletaPagina attaches a delegate that colours rows from the client
 * record and adds the "principal" and e-mail buttons. Because the hooks change CliRecado in the
 * database, the page reloads the client record after every save or delete so colours and checks
 * read the new value.
 */
#include "ContatosClientes.h"
#include "NFuncoesEmail.h"
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "GradeRegistros.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "PaginaFilha.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

const QString cCodigo = QStringLiteral("CliCodigo");
const QString cSeq = QStringLiteral("CCSeq");

// Reads CliRecado from the client record in memory and yields -1 when it is missing, null or not
// an integer.
qint64 principal(const RegistroEditavel *cliente)
{
    const QVariant v = cliente->Valor(QStringLiteral("CliRecado"));
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return v.isValid() && !v.isNull() && ok ? n : -1;
}

// CliRecado once 'seq' stops being an active contact: NULL with fewer than two active
// contacts, otherwise the smallest other active sequence. Read inside the save's unit.
std::optional<QString> sucessor(const QSqlDatabase &db, qint64 cliente, qint64 seq)
{
    bool ok = false;
    const QString ativos = RetornaSql(QStringLiteral("select count(*) from ClientesContatos where CliCodigo = ")
                                          + QString::number(cliente) + QStringLiteral(" and CCStatus = 'A'"),
                                      {.db = db, .ok = &ok});
    // A failed query yields nullopt: the save hook then fails, while the delete hook falls back to
    // null.
    if (!ok)
        return std::nullopt;
    // The count still includes 'seq' when it is active in the database. Example: actives 1 and 3,
    // seq 1 gives count 2, so the minimum of the others, 3, is returned.
    if (ativos.trimmed().toInt() < 2)
        return QStringLiteral("null");
    const QString menor = RetornaSql(QStringLiteral("select min(CCSeq) from ClientesContatos where CliCodigo = ")
                                         + QString::number(cliente) + QStringLiteral(" and CCStatus = 'A' and CCSeq <> ")
                                         + QString::number(seq),
                                     {.db = db, .ok = &ok})
                              .trimmed();
    if (!ok)
        return std::nullopt;
    // The result is SQL text, a number or the literal "null", which defineRecado inserts unquoted.
    return menor.isEmpty() ? QStringLiteral("null") : menor;
}

// 'valor' is pasted into the statement as is; callers append further conditions such as "and
// CliRecado is null".
QString defineRecado(qint64 cliente, const QString &valor)
{
    return QStringLiteral("update Clientes set CliRecado = ") + valor + QStringLiteral(" where CliCodigo = ")
           + QString::number(cliente);
}

// Paints a cancelled contact red and the client's main contact blue; every other row keeps the
// palette's text colour.
class DelegadoContatos : public QStyledItemDelegate
{
public:
    DelegadoContatos(GradeRegistros *g, RegistroEditavel *cliente)
        : QStyledItemDelegate(g), grade(g), cliente(cliente)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const QAbstractItemModel *m = i.model();
        // Columns are looked up by name on every paint; a missing column gives section -1, and its
        // value falls back to -1 or empty.
        const int sSeq = grade->SecaoDaColuna(cSeq);
        const int sSt = grade->SecaoDaColuna(QStringLiteral("CCStatus"));
        const qint64 seq = sSeq < 0 ? -1 : m->index(i.row(), sSeq).data(Qt::EditRole).toLongLong();
        const QString st = sSt < 0 ? QString() : m->index(i.row(), sSt).data(Qt::EditRole).toString().trimmed();
        QColor cor = o->palette.color(QPalette::Text);
        // Cancellation wins over being the main contact, so a cancelled contact still in CliRecado
        // shows red.
        if (st == QLatin1String("C"))
            cor = Qt::red;
        else if (seq == principal(cliente))
            cor = Qt::blue;
        o->palette.setColor(QPalette::Text, cor);
    }

private:
    GradeRegistros *grade;
    RegistroEditavel *cliente;
};

} // namespace

namespace ContatosClientes {

DefinicaoCadastro Definicao(const PerfilClientes &p, RegistroEditavel *cliente)
{
    DefinicaoCadastro d;
    d.titulo = p.titulo;
    d.tela = p.tela;
    d.tabela = QStringLiteral("ClientesContatos");
    d.chave = cSeq;
    d.filho.colunaPai = cCodigo;
    // Sequences are numbered within each client (CliCodigo), not across the whole table.
    d.filho.numeracao = DefinicaoFilho::Numeracao::NoPai;
    d.lista = {{cSeq, QStringLiteral("Seq."), TipoDado::Inteiro},
               {QStringLiteral("CCNome"), QStringLiteral("Contato"), TipoDado::Texto, 2, 30},
               {QStringLiteral("CCCargo"), QStringLiteral("Cargo / Depto."), TipoDado::Texto, 2, 20},
               {QStringLiteral("CCFone"), QStringLiteral("Tel. direto"), TipoDado::Texto, 2, 13},
               {QStringLiteral("CCCelular"), QStringLiteral("Celular"), TipoDado::Texto, 2, 13}};
    d.campos = {CampoCadastro::Texto(QStringLiteral("CCNome"), QStringLiteral("Nome"), 50).Maiusculas(),
                CampoCadastro::Lista(QStringLiteral("CCStatus"), QStringLiteral("Status"),
                                     {{QStringLiteral("A"), QStringLiteral("Ativo")},
                                      {QStringLiteral("C"), QStringLiteral("Cancelado")}}),
                CampoCadastro::Texto(QStringLiteral("CCCargo"),
                                     p.Empresa() ? QStringLiteral("Cargo / Departamento") : QStringLiteral("Parentesco"), 30),
                CampoCadastro::Lista(QStringLiteral("CCSexo"), QStringLiteral("Sexo"),
                                     {{QStringLiteral("M"), QStringLiteral("Masculino")},
                                      {QStringLiteral("F"), QStringLiteral("Feminino")}}),
                CampoCadastro::Data(QStringLiteral("CCDtNasc"), QStringLiteral("Nascimento")),
                CampoCadastro::Texto(QStringLiteral("CCFone"), QStringLiteral("Telefone direto"), 15),
                CampoCadastro::Texto(QStringLiteral("CCCelular"), QStringLiteral("Celular"), 15),
                CampoCadastro::Inteiro(QStringLiteral("CCRamal"), QStringLiteral("Ramal")).Largura(6),
                CampoCadastro::Texto(QStringLiteral("CCEmail"), QStringLiteral("Email"), 70).Minusculas(),
                CampoCadastro::Memo(QStringLiteral("CCObs"), QStringLiteral("Observação"))};
    d.linhas = {{QStringLiteral("CCNome"), QStringLiteral("CCStatus")},
                {QStringLiteral("CCCargo"), QStringLiteral("CCSexo"), QStringLiteral("CCDtNasc")},
                {QStringLiteral("CCFone"), QStringLiteral("CCCelular"), QStringLiteral("CCRamal")},
                {QStringLiteral("CCEmail")},
                {QStringLiteral("CCObs")}};
    d.padroes = {{QStringLiteral("CCStatus"), QStringLiteral("A")}};
    // A new contact starts with the client's phone when the client has one.
    d.aoIncluir = [cliente](RegistroEditavel &r) {
        const QVariant fone = cliente->Valor(QStringLiteral("CliFone"));
        if (fone.isValid() && !fone.isNull())
            r.DefineValor(QStringLiteral("CCFone"), fone);
    };
    d.validacoes = {ValidacaoCadastro::Obrigatorio(QStringLiteral("CCNome"), QStringLiteral("Informe o nome do contato.")),
                    ValidacaoCadastro::Obrigatorio(QStringLiteral("CCSexo"), QStringLiteral("Informe o sexo."))};
    // the main contact follows, in the save's unit, before the row is written
    d.dentroDaGravacao = [cliente](RegistroEditavel &r, qint64 seq) {
        const QSqlDatabase db = r.Banco();
        const qint64 c = cliente->Codigo();
        const QString status = r.Texto(QStringLiteral("CCStatus")).trimmed();
        // On insert, the extra condition makes the new contact the main one only when the client
        // has none yet, so the first contact becomes main.
        if (r.EstadoEdicao() == RegistroEditavel::Inserindo)
            return ExecutaSql(defineRecado(c, QString::number(seq)) + QStringLiteral(" and CliRecado is null"), db);
        bool ok = false;
        // The status read here is the one stored before this save, because the hook runs before
        // the row is written.
        const QString antes = RetornaSql(QStringLiteral("select CCStatus from ClientesContatos where CliCodigo = ")
                                             + QString::number(c) + QStringLiteral(" and CCSeq = ") + QString::number(seq),
                                         {.db = db, .ok = &ok})
                                  .trimmed();
        if (!ok)
            return false;
        // Only a change of status can affect the main contact.
        if (antes == status)
            return true;
        const QString recado = RetornaSql(QStringLiteral("select coalesce(CliRecado, -1) from Clientes where CliCodigo = ")
                                              + QString::number(c),
                                          {.db = db, .ok = &ok})
                                   .trimmed();
        if (!ok)
            return false;
        // For a contact that is not main: when no contact is active in the database, this one
        // becomes main. Example: the only contact, cancelled, is set back to "A": count 0, so
        // CliRecado becomes its sequence.
        if (recado.toLongLong() != seq) {
            const QString ativos = RetornaSql(QStringLiteral("select count(*) from ClientesContatos where CliCodigo = ")
                                                  + QString::number(c) + QStringLiteral(" and CCStatus = 'A'"),
                                              {.db = db, .ok = &ok});
            if (!ok)
                return false;
            return ativos.trimmed().toInt() != 0 || ExecutaSql(defineRecado(c, QString::number(seq)), db);
        }
        // The edited contact is main and its status changed; sucessor picks the replacement.
        // Example: main 1 and active 3, cancelling 1 sets CliRecado to 3.
        const auto s = sucessor(db, c, seq);
        return s && ExecutaSql(defineRecado(c, *s), db);
    };
    d.areaTroca = {QString(), QString(), QString(), QString(), QString(), cSeq};
    // Adds up references to this client and sequence in PedidosVendas, Romaneio and NF.
    // MontaQuadros is added only when the dialect reports the table exists. Any reference blocks
    // the delete with a warning; a failed query blocks it with no message.
    d.validaExclusao = [](RegistroEditavel &r, qint64 seq) {
        const QSqlDatabase db = r.Banco();
        const QString c = r.Texto(cCodigo).trimmed();
        const QString s = QString::number(seq);
        QString soma = QStringLiteral("select (select count(*) from PedidosVendas where CliCodigo = ") + c
                       + QStringLiteral(" and CCSeq = ") + s
                       + QStringLiteral(") + (select count(*) from Romaneio where RMDestinatCodigo = ") + c
                       + QStringLiteral(" and CCSeq = ") + s
                       + QStringLiteral(") + (select count(*) from NF where NFDestinatCodigo = ") + c
                       + QStringLiteral(" and CCSeq = ") + s + QStringLiteral(")");
        if (RetornaSql(Dialeto::Para(db).SqlExisteTabela(QStringLiteral("MontaQuadros")), db).trimmed().toInt() > 0)
            soma += QStringLiteral(" + (select count(*) from MontaQuadros where CliCodigo = ") + c
                    + QStringLiteral(" and CCSeq = ") + s + QStringLiteral(")");
        bool ok = false;
        const QString n = RetornaSql(soma, {.db = db, .ok = &ok});
        if (!ok)
            return false;
        if (n.trimmed().toInt() > 0) {
            MsgAviso(QStringLiteral("Não será possível excluir esse contato,") + QuebraLinha()
                     + QStringLiteral("pois ele já está vinculado a um orçamento ou venda."));
            return false;
        }
        return true;
    };
    // the main contact passes on in the delete's unit
    d.antesDeExcluir = [cliente](RegistroEditavel &r, qint64 seq) -> QStringList {
        const qint64 c = cliente->Codigo();
        const auto s = sucessor(r.Banco(), c, seq);
        return {defineRecado(c, s.value_or(QStringLiteral("null"))) + QStringLiteral(" and CliRecado = ")
                + QString::number(seq)};
    };
    return d;
}

void CompletaPagina(PaginaFilha *pagina, RegistroEditavel *cliente)
{
    pagina->setObjectName(QStringLiteral("tsContatos"));
    // The delegate reads the client's CliRecado on each paint, so only a viewport update is needed
    // after CliRecado changes.
    pagina->Grade()->setItemDelegate(new DelegadoContatos(pagina->Grade(), cliente));
    auto *principalBt = new QPushButton(QStringLiteral("Definir contato principal"));
    principalBt->setObjectName(QStringLiteral("btPrincipal"));
    auto *email = new QPushButton(QStringLiteral("Enviar e-mail"));
    email->setObjectName(QStringLiteral("btEmail"));
    pagina->AdicionaBotao(principalBt);
    pagina->AdicionaBotao(email);
    QObject::connect(principalBt, &QPushButton::clicked, pagina, [pagina, cliente] { DefinePrincipal(pagina, cliente); });
    QObject::connect(email, &QPushButton::clicked, pagina, [pagina] { EnviaEmail(pagina); });
    // the client row holds the main contact: read again after each change of a contact
    RegistroEditavel *r = pagina->Registro();
    // The save and delete hooks change CliRecado in the database behind the client record, so the
    // record is reloaded and the grid repainted.
    auto releCliente = [cliente, pagina] {
        cliente->CarregaEscolhido(true);
        pagina->Grade()->viewport()->update();
    };
    QObject::connect(r, &RegistroEditavel::gravado, pagina, releCliente);
    QObject::connect(r, &RegistroEditavel::excluido, pagina, releCliente);
}

// Acts only while browsing a non-empty list on a valid sequence. It refuses the current main
// contact and cancelled contacts, and asks for confirmation. Returns true only when the update ran
// and the client was reloaded.
bool DefinePrincipal(PaginaFilha *pagina, RegistroEditavel *cliente)
{
    RegistroEditavel *r = pagina->Registro();
    const qint64 seq = r->Codigo();
    if (r->EstadoEdicao() != RegistroEditavel::Navegando || r->Lista()->Vazio() || seq < 0)
        return false;
    if (principal(cliente) == seq) {
        MsgAviso(QStringLiteral("Esse já é o contato principal."));
        return false;
    }
    if (r->Texto(QStringLiteral("CCStatus")).trimmed() == QLatin1String("C")) {
        MsgAviso(QStringLiteral("Esse contato está cancelado.") + QuebraLinha()
                 + QStringLiteral("Você pode definir como principal apenas contatos ativos."));
        return false;
    }
    if (!MsgConfirma(QStringLiteral("Deseja definir esse contato como principal?")))
        return false;
    const QSqlDatabase db = r->Banco();
    // Unlike the hooks, this update also stamps Data_updat with the dialect's current time and
    // Usu_Updat with the session user.
    if (!ExecutaSql(QStringLiteral("update Clientes set CliRecado = ") + QString::number(seq) + QStringLiteral(", Data_updat = ")
                        + Dialeto::Para(db).Agora() + QStringLiteral(", Usu_Updat = ")
                        + QString::number(Sessao::SessaoCodUsuario) + QStringLiteral(" where CliCodigo = ")
                        + QString::number(cliente->Codigo()),
                    db))
        return false;
    cliente->CarregaEscolhido(true);
    pagina->Grade()->viewport()->update();
    return true;
}

void EnviaEmail(PaginaFilha *pagina)
{
    RegistroEditavel *r = pagina->Registro();
    // Silently ignored while editing, on an empty list, or for a cancelled contact; only a blank
    // address gets a warning.
    if (r->EstadoEdicao() != RegistroEditavel::Navegando || r->Lista()->Vazio() || r->Codigo() < 0
        || r->Texto(QStringLiteral("CCStatus")).trimmed() == QLatin1String("C"))
        return;
    const QString email = r->Texto(QStringLiteral("CCEmail")).trimmed();
    if (email.isEmpty()) {
        MsgAviso(QStringLiteral("E-mail não cadastrado."));
        return;
    }
    AbreEmail(email, QString(), QStringLiteral("Contato"), Sessao::SessaoNome);
}

} // namespace ContatosClientes
