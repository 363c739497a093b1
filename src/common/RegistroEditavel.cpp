// The editing rules of a registry: state, values, child records, the record chosen in the
// list, starting an insertion or an edit, discarding, navigation, closing and audit. The
// writes to the database (temporary record, save, delete) are in RegistroEditavelGravacao.cpp.
#include "RegistroEditavel.h"
#include "ConjuntoRegistros.h"
#include "FormasBusca.h"
#include "GanchosAcesso.h"
#include "Mensagens.h"
#include "PesquisaLista.h"

namespace {

// Builds a column from just a name and a kind, for the key and audit columns that are not fields.
ColunaRegistro coluna(const QString &nome, TipoDado tipo)
{
    ColunaRegistro c;
    c.coluna = nome;
    c.tipo = tipo;
    return c;
}

} // namespace

RegistroEditavel::RegistroEditavel(const DefinicaoCadastro &d, const QSqlDatabase &banco, QObject *parent)
    : QObject(parent), def(d), db(banco)
{
    // The swap area defaults to the key alone.
    if (def.areaTroca.isEmpty())
        def.areaTroca << def.chave;
    // a child's grid is the record set its toolbar edits
    if (def.filho.Ativo())
        def.conjuntoUnico = true;
    // The search column defaults to the key.
    if (def.colunaBusca.isEmpty())
        def.colunaBusca = def.chave;

    // the kinds of the maintenance record's columns: fields, audit, list
    QList<ColunaRegistro> conhecidas;
    // The known columns come in this order: fields, then key, then audit.
    for (const CampoCadastro &c : std::as_const(def.campos))
        conhecidas << c.coluna;
    if (!def.chave.isEmpty())
        conhecidas << coluna(def.chave, TipoDado::Inteiro);
    // The four audit columns are added together whenever the audit is configured.
    if (!def.auditoria.Vazia())
        conhecidas << coluna(def.auditoria.usuarioInclusao, TipoDado::Inteiro)
                   << coluna(def.auditoria.dataInclusao, TipoDado::DataHora)
                   << coluna(def.auditoria.usuarioAlteracao, TipoDado::Inteiro)
                   << coluna(def.auditoria.dataAlteracao, TipoDado::DataHora);

    lista = new ConjuntoRegistros(db, this);
    // With conjuntoUnico one record set serves as both list and maintenance set; otherwise a
    // second set holds the record being edited. Both are children of this object.
    manutencao = def.conjuntoUnico ? lista : new ConjuntoRegistros(db, this);
    manutencao->DefineModificavel(true);

    PesquisaLista::Definicao p;
    p.modo = PesquisaLista::Modo::Cadastro;
    // origemLista lets the list read from a source other than the table being edited.
    p.tabela = def.origemLista.isEmpty() ? def.tabela : def.origemLista;
    p.chave = def.chave;
    p.colunas = def.lista;
    p.todasColunas = def.conjuntoUnico;
    p.outrasColunas = def.colunasOcultas;
    p.restricao = def.restricao;
    p.colunaBusca = def.colunaBusca;
    p.buscaPor = def.buscaPor;
    p.incluiGravadoSempre = def.incluiGravadoSempre;
    // The field masks are keyed by lower-cased column, as MascaraBusca looks them up.
    for (const CampoCadastro &c : std::as_const(def.campos))
        if (!c.mascara.isEmpty())
            p.mascaras.insert(c.coluna.coluna.toLower(), c.mascara);
    if (def.conjuntoUnico) {
        // the list is also the maintenance set: it knows every column
        QList<ColunaRegistro> todas = def.lista;
        // A known column is added unless a non-calculated list column of the same name is already
        // there.
        for (const ColunaRegistro &c : std::as_const(conhecidas)) {
            bool ja = false;
            for (const ColunaRegistro &l : std::as_const(todas))
                ja = ja || (!l.Calculada() && ehColuna(l.coluna, c.coluna));
            if (!ja)
                todas << c;
        }
        p.colunas = def.lista;
        pesquisa = std::make_unique<PesquisaLista>(lista, p);
        // This must come after PesquisaLista is built, because its constructor sets def.lista as
        // the columns and this call replaces them with the full set.
        lista->DefineColunas(todas);
    } else {
        pesquisa = std::make_unique<PesquisaLista>(lista, p);
        manutencao->DefineColunas(conhecidas);
    }
    // Every change of the maintenance set is passed on as estadoMudou.
    connect(manutencao, &ConjuntoRegistros::mudou, this, &RegistroEditavel::estadoMudou);
}

RegistroEditavel::~RegistroEditavel() = default;

void RegistroEditavel::DefineNomeTela(const QString &nome)
{
    nomeTela = nome;
    lista->DefineTela(nome);
    conferencia.DefineTela(nome);
    manutencao->DefineTela(nome);
}

void RegistroEditavel::DefineRestricao(const QString &restricao)
{
    // Kept both here and in the search, so the next reading and condicaoChave use it.
    def.restricao = restricao;
    pesquisa->DefineRestricao(restricao);
}

void RegistroEditavel::defineEstado(int e)
{
    // The signal is emitted only on a real change.
    if (estadoEdicao == e)
        return;
    estadoEdicao = e;
    emit estadoMudou();
}

// --- values ------------------------------------------------------------------------------

QVariant RegistroEditavel::Valor(const QString &c) const { return manutencao->Valor(c); }

QString RegistroEditavel::Texto(const QString &c) const
{
    // The edit text uses the kind and decimals the maintenance set knows for the column.
    const ColunaRegistro d = manutencao->Coluna(c);
    return ColunaRegistro::TextoEdicao(manutencao->Valor(c), d.tipo, d.decimais);
}

bool RegistroEditavel::DefineValor(const QString &c, const QVariant &v) { return manutencao->DefineValor(c, v); }

qint64 RegistroEditavel::Codigo() const
{
    // Gives -1 for a missing, null or non-integer value; for example, "12" gives 12.
    const QVariant v = manutencao->Valor(def.chave);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return v.isValid() && !v.isNull() && ok ? n : -1;
}

QString RegistroEditavel::PrimeiroCampo() const
{
    // Returns the first field that is not read-only, or "" when every field is read-only.
    for (const CampoCadastro &c : def.campos)
        if (!c.somenteLeitura)
            return c.Nome();
    return QString();
}

void RegistroEditavel::Foco(const QString &c) { emit focoPedido(c); }

bool RegistroEditavel::lida(const QString &c) const
{
    // the stored search forms are the database's to write; the list's folded order is no column
    if (EhFormaBusca(def.tabela, c) || ehColuna(c, QLatin1String(ColunaOrdemLista)))
        return true;
    for (const QString &l : def.colunasLidas)
        if (ehColuna(l, c))
            return true;
    return false;
}

bool RegistroEditavel::permite(const QString &letra) const
{
    // textoDireito can choose the rights text for each letter; an empty result falls back to
    // def.tela.
    const QString texto = def.textoDireito ? def.textoDireito(*this, letra) : def.tela;
    return GanchosAcesso::Permite(texto.isEmpty() ? def.tela : texto, letra);
}

// --- child records ---------------------------------------------------------------------------

void RegistroEditavel::DefinePai(RegistroEditavel *p)
{
    pai = p;
    if (!pai)
        return;
    pai->filhos.append(this);
    // The pointer is cleared when the parent is destroyed, so the child never calls a deleted
    // parent.
    connect(pai, &QObject::destroyed, this, [this] { pai = nullptr; });
    // the rows follow the parent's record: loaded, saved (a temporary code became the
    // definitive one), deleted
    connect(pai, &RegistroEditavel::gravado, this, [this] { AcompanhaPai(true); });
    connect(pai, &RegistroEditavel::excluido, this, [this] { AcompanhaPai(true); });
    connect(pai, &RegistroEditavel::edicaoEncerrada, this, [this] { AcompanhaPai(); });
    connect(pai, &RegistroEditavel::edicaoIniciada, this, [this] { AcompanhaPai(); });
    // The restriction follows the parent's current code at once, before any reading.
    DefineRestricao(condicaoPai());
}

QString RegistroEditavel::condicaoPai() const
{
    // Without a parent or a parent code, no rows are listed. For example, colunaPai "pedido" with
    // code 15 gives "pedido = 15".
    const qint64 c = pai ? pai->Codigo() : -1;
    if (c == -1)
        return QStringLiteral("(1 = 2)");
    return def.filho.colunaPai + QStringLiteral(" = ") + QString::number(c);
}

bool RegistroEditavel::PaiPermite() const
{
    if (!def.filho.Ativo())
        return true;
    if (!pai)
        return false;
    // The definition's own hook decides first. A child saved with its parent needs the parent in
    // editing with a code; otherwise the parent must be browsing with nothing pending and a code
    // of zero or more.
    if (def.filho.paiPermite)
        return def.filho.paiPermite(*pai);
    if (def.filho.gravacao == DefinicaoFilho::Gravacao::ComPai)
        return pai->EstadoEdicao() != Navegando && pai->Codigo() != -1;
    return pai->EstadoEdicao() == Navegando && !pai->Manutencao()->Pendente() && pai->Codigo() >= 0;
}

bool RegistroEditavel::confereEstadoPai() const
{
    if (PaiPermite())
        return true;
    if (!def.filho.mensagemPaiOcupado.isEmpty())
        MsgAviso(def.filho.mensagemPaiOcupado);
    return false;
}

bool RegistroEditavel::AcompanhaPai(bool forca)
{
    // A child that is editing or has pending changes does not follow its parent, and returns
    // false.
    if (!pai || estadoEdicao != Navegando || manutencao->Pendente())
        return false;
    const qint64 c = pai->Codigo();
    // When the parent code is unchanged and the list is open, nothing is read unless forca is set.
    if (!forca && c == codigoPaiLido && lista->Aberto())
        return true;
    codigoPaiLido = c;
    DefineRestricao(condicaoPai());
    // The current record's code is kept so the cursor can return to it after the new reading.
    const qint64 antes = lista->Aberto() && lista->Linha() >= 0 ? Codigo() : -1;
    // Without a parent code the list is left empty; otherwise every row under the parent
    // restriction is listed.
    const bool ok = c == -1 ? pesquisa->AbreVazia() : pesquisa->DefineTodos(true);
    if (ok && antes != -1 && c != -1)
        lista->Localiza(def.chave, antes);
    return ok;
}

bool RegistroEditavel::EdicaoPendente() const
{
    // A record counts as pending when it, or any child at any depth, is editing or has unsaved
    // changes.
    if (estadoEdicao != Navegando || manutencao->Pendente())
        return true;
    for (const RegistroEditavel *f : filhos)
        if (f->EdicaoPendente())
            return true;
    return false;
}

QString RegistroEditavel::condicaoChave(qint64 codigo) const
{
    if (unico())
        return QStringLiteral("(1 = 1)");   // the table's one row
    QString c = def.chave + QStringLiteral(" = ") + QString::number(codigo);
    // Codes repeat across parents under NoPai numbering, so the parent condition is added, for
    // example "item = 3 and pedido = 15".
    if (def.filho.Ativo() && def.filho.numeracao == DefinicaoFilho::Numeracao::NoPai)
        c += QStringLiteral(" and ") + condicaoPai();
    return c;
}

// --- D -------------------------------------------------------------------------------------

QString RegistroEditavel::sqlManutencao(const QString &condicao) const
{
    // A one-row table with a list source is read from that source without a condition.
    if (unico() && !def.origemLista.isEmpty())
        return QStringLiteral("select * from ") + def.origemLista;
    return QStringLiteral("select * from ") + def.tabela + QStringLiteral(" where ") + condicao;
}

bool RegistroEditavel::CarregaEscolhido(bool forca)
{
    // With one record set the list row is the record itself, and a record being edited is never
    // reloaded.
    if (def.conjuntoUnico || estadoEdicao != Navegando)
        return true;
    if (unico()) {
        if (!forca && manutencao->Aberto())
            return true;
        carregado = -1;
        return manutencao->Abre(sqlManutencao(QStringLiteral("(1 = 1)")));
    }
    qint64 codigo = -1;
    bool temLinha = false;
    if (lista->Aberto() && lista->Linha() >= 0) {
        const QVariant v = lista->Valor(def.chave);
        // No current row, or a null key, leaves codigo at -1 and opens an empty maintenance set
        // through "(1 = 2)".
        codigo = v.toLongLong(&temLinha);
        temLinha = temLinha && v.isValid() && !v.isNull();
    }
    if (!temLinha)
        codigo = -1;
    // The same code is not read again unless forca is set.
    if (!forca && codigo == carregado && manutencao->Aberto())
        return true;
    carregado = codigo;
    return manutencao->Abre(sqlManutencao(temLinha ? QStringLiteral("%1 = %2").arg(def.chave).arg(codigo)
                                                   : QStringLiteral("(1 = 2)")));
}

bool RegistroEditavel::Rele()
{
    // While anything is pending nothing is reread, and the call reports success.
    if (EdicaoPendente())
        return true;
    if (!def.conjuntoUnico)
        return CarregaEscolhido(true);
    if (!lista->Aberto() || lista->Linha() < 0)
        return true;
    // With one record set the list is read again and the cursor returns to the same key.
    const QVariant codigo = lista->Valor(def.chave);
    if (!pesquisa->Reabre())
        return false;
    lista->Localiza(def.chave, codigo);
    return true;
}

void RegistroEditavel::GaranteAberto()
{
    if (manutencao->Aberto())
        return;
    // With one record set the empty listing opens the maintenance set too.
    if (def.conjuntoUnico)
        pesquisa->AbreVazia();
    else
        CarregaEscolhido(true);
}

// --- E, F ---------------------------------------------------------------------------------

bool RegistroEditavel::Incluir()
{
    if (unico())
        return false;   // the one row is only changed
    // Pending changes are saved first, and a failed save stops the insertion.
    if (manutencao->Pendente() && !Gravar())
        return false;
    if (!confereEstadoPai())
        return false;
    if (!permite(QStringLiteral("I")))
        return false;
    // a record stored at once under a temporary code is edited right away: the right to
    // edit is asked before anything is stored
    if (def.codigoTemporario && !permite(QStringLiteral("A")))
        return false;
    // Listeners hear of the insertion before the record set is touched.
    emit edicaoIniciada(true);
    GaranteAberto();
    if (!manutencao->Aberto())
        return false;
    defineEstado(Inserindo);
    manutencao->IniciaInclusao();
    // Defaults come first, then the parent code, so the aoIncluir hook can still override both.
    for (auto it = def.padroes.cbegin(); it != def.padroes.cend(); ++it)
        manutencao->DefineValor(it.key(), it.value());
    if (def.filho.Ativo() && pai)
        manutencao->DefineValor(def.filho.colunaPai, pai->Codigo());
    if (def.aoIncluir)
        def.aoIncluir(*this);
    // When no temporary record can be stored, the insertion is undone and the browsing state comes
    // back.
    if (def.codigoTemporario && !criaTemporario()) {
        manutencao->Cancela();
        defineEstado(Navegando);
        emit edicaoEncerrada();
        return false;
    }
    // Children are read again with force so that they follow the new record's code.
    for (RegistroEditavel *f : std::as_const(filhos))
        f->AcompanhaPai(true);
    Foco(PrimeiroCampo());
    return true;
}

bool RegistroEditavel::Alterar()
{
    // Returns false while changes are pending, without saving them.
    if (manutencao->Pendente())
        return false;
    // Makes sure the chosen list row is the loaded record before it is edited.
    CarregaEscolhido();
    // editing an empty record set starts a new record, as the record set always did
    if (!manutencao->Aberto() || manutencao->Vazio())
        return Incluir();
    if (!confereEstadoPai())
        return false;
    if (!permite(QStringLiteral("A")))
        return false;
    // The code being edited is kept before the edit starts.
    chaveEditada = Codigo();
    emit edicaoIniciada(false);
    defineEstado(Editando);
    manutencao->IniciaEdicao();
    Foco(PrimeiroCampo());
    return true;
}

// --- H ---------------------------------------------------------------------------------------

bool RegistroEditavel::Descartar()
{
    // There is nothing to discard when nothing is pending and the record is browsing.
    if (!manutencao->Pendente() && estadoEdicao == Navegando)
        return false;
    // a new record never saved goes with its rows; a failure keeps it pending
    if (estadoEdicao == Inserindo && def.codigoTemporario && CodigoTemporario() && !excluiTemporario())
        return false;
    manutencao->Cancela();
    defineEstado(Navegando);
    emit edicaoEncerrada();
    return true;
}

// --- navigation ----------------------------------------------------------------------------

void RegistroEditavel::Primeiro()
{
    // Pending changes are saved first; a failed save keeps the current position.
    if (!manutencao->Pendente() || Gravar())
        manutencao->Primeiro();
}

void RegistroEditavel::Anterior()
{
    if (!manutencao->Pendente() || Gravar())
        manutencao->Anterior();
}

void RegistroEditavel::Proximo()
{
    if (!manutencao->Pendente() || Gravar())
        manutencao->Proximo();
}

void RegistroEditavel::Ultimo()
{
    if (!manutencao->Pendente() || Gravar())
        manutencao->Ultimo();
}

// --- J, K ------------------------------------------------------------------------------------

bool RegistroEditavel::PodeFechar()
{
    // Asks only when this record itself is editing or has pending changes; children are not asked
    // about here.
    if (estadoEdicao == Navegando && !manutencao->Pendente())
        return true;
    if (!perguntaSaida(def.perguntaSaida))
        return false;
    return abandona();
}

bool RegistroEditavel::PodeFecharTudo()
{
    if (!EdicaoPendente())
        return true;
    // one question, in the words of the first record pending (children first)
    std::function<const RegistroEditavel *(const RegistroEditavel *)> pendente = [&](const RegistroEditavel *r) {
        for (const RegistroEditavel *f : r->filhos)
            if (const RegistroEditavel *p = pendente(f))
                return p;
        // Walks children before the record itself, so the deepest pending record supplies the
        // question.
        return r->estadoEdicao != Navegando || r->manutencao->Pendente() ? r : nullptr;
    };
    const RegistroEditavel *quem = pendente(this);
    if (!perguntaSaida(quem ? quem->def.perguntaSaida : def.perguntaSaida))
        return false;
    return abandona();
}

bool RegistroEditavel::perguntaSaida(DefinicaoCadastro::PerguntaSaida p)
{
    // Any other setting uses the fixed question "Sair sem salvar ?".
    return p == DefinicaoCadastro::PerguntaSaida::ConfirmaSaida ? ConfirmaSaida()
                                                                : MsgConfirma(QStringLiteral("Sair sem salvar ?"));
}

bool RegistroEditavel::abandona()
{
    // Children are abandoned first; a child that fails stops everything before this record is
    // cancelled.
    for (RegistroEditavel *f : std::as_const(filhos))
        if (!f->abandona())
            return false;
    if (estadoEdicao == Navegando && !manutencao->Pendente())
        return true;
    if (estadoEdicao == Inserindo && def.codigoTemporario && CodigoTemporario() && !excluiTemporario())
        return false;
    manutencao->Cancela();
    defineEstado(Navegando);
    emit edicaoEncerrada();
    return true;
}

bool RegistroEditavel::AuditoriaDisponivel() const
{
    // Audit is shown only for a saved record being browsed, with audit columns configured.
    return estadoEdicao <= Navegando && !manutencao->Pendente() && manutencao->Aberto() && !manutencao->Vazio()
           && !def.auditoria.Vazia();
}

QStringList RegistroEditavel::TextosAuditoria() const
{
    const ColunasAuditoria &a = def.auditoria;
    auto texto = [this](const QString &c, TipoDado tipo) {
        return ColunaRegistro::Exibe(ColunaRegistro::Normaliza(Valor(c), tipo), tipo);
    };
    // The texts come in a fixed order: inclusion user, alteration user, inclusion date, alteration
    // date.
    return {texto(a.usuarioInclusao, TipoDado::Inteiro), texto(a.usuarioAlteracao, TipoDado::Inteiro),
            texto(a.dataInclusao, TipoDado::DataHora), texto(a.dataAlteracao, TipoDado::DataHora)};
}
