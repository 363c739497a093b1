#include "RegistroEditavel.h"
#include "FormasBusca.h"
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "GanchosAcesso.h"
#include "Mensagens.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "PesquisaLista.h"
#include "Relogio.h"
#include "Sessao.h"
#include "Transacao.h"
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace {

ColunaRegistro coluna(const QString &nome, TipoDado tipo)
{
    ColunaRegistro c;
    c.coluna = nome;
    c.tipo = tipo;
    return c;
}

} // namespace

namespace {
// A definition without a key: the table holds one row (the parameters), which is read
// at once and only changed; its origemLista, when set, is what the record is read from.
bool unico(const DefinicaoCadastro &d) { return d.chave.isEmpty(); }
} // namespace

RegistroEditavel::RegistroEditavel(const DefinicaoCadastro &d, const QSqlDatabase &banco, QObject *parent)
    : QObject(parent), def(d), db(banco)
{
    if (def.areaTroca.isEmpty())
        def.areaTroca << def.chave;
    // a child's grid is the record set its toolbar edits
    if (def.filho.Ativo())
        def.conjuntoUnico = true;
    if (def.colunaBusca.isEmpty())
        def.colunaBusca = def.chave;

    // the kinds of the maintenance record's columns: fields, audit, list
    QList<ColunaRegistro> conhecidas;
    for (const CampoCadastro &c : std::as_const(def.campos))
        conhecidas << c.coluna;
    if (!def.chave.isEmpty())
        conhecidas << coluna(def.chave, TipoDado::Inteiro);
    if (!def.auditoria.Vazia())
        conhecidas << coluna(def.auditoria.usuarioInclusao, TipoDado::Inteiro)
                   << coluna(def.auditoria.dataInclusao, TipoDado::DataHora)
                   << coluna(def.auditoria.usuarioAlteracao, TipoDado::Inteiro)
                   << coluna(def.auditoria.dataAlteracao, TipoDado::DataHora);

    lista = new ConjuntoRegistros(db, this);
    manutencao = def.conjuntoUnico ? lista : new ConjuntoRegistros(db, this);
    manutencao->DefineModificavel(true);

    PesquisaLista::Definicao p;
    p.modo = PesquisaLista::Modo::Cadastro;
    p.tabela = def.origemLista.isEmpty() ? def.tabela : def.origemLista;
    p.chave = def.chave;
    p.colunas = def.lista;
    p.todasColunas = def.conjuntoUnico;
    p.outrasColunas = def.colunasOcultas;
    p.restricao = def.restricao;
    p.colunaBusca = def.colunaBusca;
    p.buscaPor = def.buscaPor;
    p.incluiGravadoSempre = def.incluiGravadoSempre;
    for (const CampoCadastro &c : std::as_const(def.campos))
        if (!c.mascara.isEmpty())
            p.mascaras.insert(c.coluna.coluna.toLower(), c.mascara);
    if (def.conjuntoUnico) {
        // the list is also the maintenance set: it knows every column
        QList<ColunaRegistro> todas = def.lista;
        for (const ColunaRegistro &c : std::as_const(conhecidas)) {
            bool ja = false;
            for (const ColunaRegistro &l : std::as_const(todas))
                ja = ja || (!l.Calculada() && ehColuna(l.coluna, c.coluna));
            if (!ja)
                todas << c;
        }
        p.colunas = def.lista;
        pesquisa = std::make_unique<PesquisaLista>(lista, p);
        lista->DefineColunas(todas);
    } else {
        pesquisa = std::make_unique<PesquisaLista>(lista, p);
        manutencao->DefineColunas(conhecidas);
    }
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
    def.restricao = restricao;
    pesquisa->DefineRestricao(restricao);
}

void RegistroEditavel::defineEstado(int e)
{
    if (estadoEdicao == e)
        return;
    estadoEdicao = e;
    emit estadoMudou();
}

// --- values ------------------------------------------------------------------------------

QVariant RegistroEditavel::Valor(const QString &c) const { return manutencao->Valor(c); }

QString RegistroEditavel::Texto(const QString &c) const
{
    const ColunaRegistro d = manutencao->Coluna(c);
    return ColunaRegistro::TextoEdicao(manutencao->Valor(c), d.tipo, d.decimais);
}

bool RegistroEditavel::DefineValor(const QString &c, const QVariant &v) { return manutencao->DefineValor(c, v); }

qint64 RegistroEditavel::Codigo() const
{
    const QVariant v = manutencao->Valor(def.chave);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return v.isValid() && !v.isNull() && ok ? n : -1;
}

QString RegistroEditavel::PrimeiroCampo() const
{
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
    connect(pai, &QObject::destroyed, this, [this] { pai = nullptr; });
    // the rows follow the parent's record: loaded, saved (a temporary code became the
    // definitive one), deleted
    connect(pai, &RegistroEditavel::gravado, this, [this] { AcompanhaPai(true); });
    connect(pai, &RegistroEditavel::excluido, this, [this] { AcompanhaPai(true); });
    connect(pai, &RegistroEditavel::edicaoEncerrada, this, [this] { AcompanhaPai(); });
    connect(pai, &RegistroEditavel::edicaoIniciada, this, [this] { AcompanhaPai(); });
    DefineRestricao(condicaoPai());
}

QString RegistroEditavel::condicaoPai() const
{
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
    if (!pai || estadoEdicao != Navegando || manutencao->Pendente())
        return false;
    const qint64 c = pai->Codigo();
    if (!forca && c == codigoPaiLido && lista->Aberto())
        return true;
    codigoPaiLido = c;
    DefineRestricao(condicaoPai());
    const qint64 antes = lista->Aberto() && lista->Linha() >= 0 ? Codigo() : -1;
    const bool ok = c == -1 ? pesquisa->AbreVazia() : pesquisa->DefineTodos(true);
    if (ok && antes != -1 && c != -1)
        lista->Localiza(def.chave, antes);
    return ok;
}

bool RegistroEditavel::EdicaoPendente() const
{
    if (estadoEdicao != Navegando || manutencao->Pendente())
        return true;
    for (const RegistroEditavel *f : filhos)
        if (f->EdicaoPendente())
            return true;
    return false;
}

QString RegistroEditavel::condicaoChave(qint64 codigo) const
{
    if (unico(def))
        return QStringLiteral("(1 = 1)");   // the table's one row
    QString c = def.chave + QStringLiteral(" = ") + QString::number(codigo);
    if (def.filho.Ativo() && def.filho.numeracao == DefinicaoFilho::Numeracao::NoPai)
        c += QStringLiteral(" and ") + condicaoPai();
    return c;
}

// --- D -------------------------------------------------------------------------------------

QString RegistroEditavel::sqlManutencao(const QString &condicao) const
{
    if (unico(def) && !def.origemLista.isEmpty())
        return QStringLiteral("select * from ") + def.origemLista;
    return QStringLiteral("select * from ") + def.tabela + QStringLiteral(" where ") + condicao;
}

bool RegistroEditavel::CarregaEscolhido(bool forca)
{
    if (def.conjuntoUnico || estadoEdicao != Navegando)
        return true;
    if (unico(def)) {
        if (!forca && manutencao->Aberto())
            return true;
        carregado = -1;
        return manutencao->Abre(sqlManutencao(QStringLiteral("(1 = 1)")));
    }
    qint64 codigo = -1;
    bool temLinha = false;
    if (lista->Aberto() && lista->Linha() >= 0) {
        const QVariant v = lista->Valor(def.chave);
        codigo = v.toLongLong(&temLinha);
        temLinha = temLinha && v.isValid() && !v.isNull();
    }
    if (!temLinha)
        codigo = -1;
    if (!forca && codigo == carregado && manutencao->Aberto())
        return true;
    carregado = codigo;
    return manutencao->Abre(sqlManutencao(temLinha ? QStringLiteral("%1 = %2").arg(def.chave).arg(codigo)
                                                   : QStringLiteral("(1 = 2)")));
}

bool RegistroEditavel::Rele()
{
    if (EdicaoPendente())
        return true;
    if (!def.conjuntoUnico)
        return CarregaEscolhido(true);
    if (!lista->Aberto() || lista->Linha() < 0)
        return true;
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
    if (def.conjuntoUnico)
        pesquisa->AbreVazia();
    else
        CarregaEscolhido(true);
}

// --- E, F ---------------------------------------------------------------------------------

bool RegistroEditavel::Incluir()
{
    if (unico(def))
        return false;   // the one row is only changed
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
    emit edicaoIniciada(true);
    GaranteAberto();
    if (!manutencao->Aberto())
        return false;
    defineEstado(Inserindo);
    manutencao->IniciaInclusao();
    for (auto it = def.padroes.cbegin(); it != def.padroes.cend(); ++it)
        manutencao->DefineValor(it.key(), it.value());
    if (def.filho.Ativo() && pai)
        manutencao->DefineValor(def.filho.colunaPai, pai->Codigo());
    if (def.aoIncluir)
        def.aoIncluir(*this);
    if (def.codigoTemporario && !criaTemporario()) {
        manutencao->Cancela();
        defineEstado(Navegando);
        emit edicaoEncerrada();
        return false;
    }
    for (RegistroEditavel *f : std::as_const(filhos))
        f->AcompanhaPai(true);
    Foco(PrimeiroCampo());
    return true;
}

bool RegistroEditavel::criaTemporario()
{
    // the lowest temporary code minus one, read and stored in one unit under the
    // table's numbering lock: unique among every workstation's new records, whatever
    // the day or the clock
    ModeloRegistros::ConcluiLeituras(db);
    Transacao unidade(db);
    if (!unidade.Iniciada() || !unidade.Serializa(def.tabela))
        return false;
    bool ok = false;
    const QString menor = RetornaSql(QStringLiteral("select coalesce(min(%1), -1) - 1 from %2 where %1 < 0")
                                         .arg(def.chave, def.tabela),
                                     {.db = db, .tela = nomeTela, .ok = &ok});
    const auto codigo = InteiroSQL(menor.trimmed());
    if (!ok || !codigo)
        return false;
    manutencao->DefineValor(def.chave, *codigo);
    if (!def.auditoria.Vazia()) {
        manutencao->DefineValor(def.auditoria.usuarioInclusao, Sessao::SessaoCodUsuario);
        manutencao->DefineValor(def.auditoria.dataInclusao, Relogio::Agora());
    }
    const QSqlRecord r = manutencao->Registro();
    QStringList colunas, marcas;
    QVariantList valores;
    for (int i = 0; i < r.count(); ++i) {
        if (r.isNull(i) || lida(r.fieldName(i)))
            continue;
        colunas << r.fieldName(i);
        marcas << QStringLiteral("?");
        valores << ColunaRegistro::ParaGravar(r.value(i), manutencao->Tipo(r.fieldName(i)));
    }
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(def.tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    QSqlQuery q(db);
    bool escrito = q.prepare(sql);
    if (escrito) {
        for (const QVariant &v : std::as_const(valores))
            q.addBindValue(v);
        escrito = ExecutaConsulta(db, q);
    }
    if (!escrito) {
        const QSqlError erro = q.lastError();
        q = QSqlQuery();
        unidade.Desfaz();
        TrataFalhaSql(db, sql, erro, nomeTela, true, true);
        return false;
    }
    q = QSqlQuery();
    return unidade.Confirma();
}

bool RegistroEditavel::excluiTemporario()
{
    const qint64 codigo = Codigo();
    if (codigo >= -1)
        return true;
    QStringList comandos;
    for (const RegistroEditavel *f : std::as_const(filhos))
        comandos << QStringLiteral("delete from %1 where %2 = %3")
                        .arg(f->def.tabela, f->def.filho.colunaPai, QString::number(codigo));
    if (def.exclusoesDependentes)
        comandos << def.exclusoesDependentes(codigo);
    comandos << QStringLiteral("delete from %1 where %2 = %3").arg(def.tabela, def.chave, QString::number(codigo));
    ModeloRegistros::ConcluiLeituras(db);
    return ExecutaSql(comandos, {.db = db, .tela = nomeTela});
}

bool RegistroEditavel::Alterar()
{
    if (manutencao->Pendente())
        return false;
    CarregaEscolhido();
    // editing an empty record set starts a new record, as the record set always did
    if (!manutencao->Aberto() || manutencao->Vazio())
        return Incluir();
    if (!confereEstadoPai())
        return false;
    if (!permite(QStringLiteral("A")))
        return false;
    chaveEditada = Codigo();
    emit edicaoIniciada(false);
    defineEstado(Editando);
    manutencao->IniciaEdicao();
    Foco(PrimeiroCampo());
    return true;
}

// --- G ---------------------------------------------------------------------------------------

bool RegistroEditavel::conferePendente()
{
    if (conferenciaCampos && !conferenciaCampos())
        return false;
    if (def.antesDeValidar)
        def.antesDeValidar(*this);
    for (const ValidacaoCadastro &v : std::as_const(def.validacoes)) {
        if (v.valido && !v.valido(*this)) {
            MsgAviso(v.mensagem);
            Foco(v.campo);
            return false;
        }
    }
    return !def.validaGravacao || def.validaGravacao(*this);
}

qint64 RegistroEditavel::codigoProprio() const
{
    // a row already stored (edited, or a new record under its temporary code) is not its
    // own duplicate
    if (estadoEdicao == Editando && !def.geraCodigo)
        return chaveEditada;
    return Codigo() != -1 && (estadoEdicao != Inserindo || def.codigoTemporario) ? Codigo() : -1;
}

void RegistroEditavel::avisaDuplicado(const UnicidadeCadastro &u)
{
    if (u.erro)
        MsgErro(u.mensagem);
    else
        MsgAviso(u.mensagem);
    Foco(u.campo.isEmpty() ? u.colunas.value(0) : u.campo);
}

bool RegistroEditavel::escreve(qint64 &codigo)
{
    const bool inclusao = estadoEdicao == Inserindo;
    // a record stored under a temporary code is already a row: the save updates it
    const bool temporario = inclusao && def.codigoTemporario && CodigoTemporario();
    const ColunasAuditoria &a = def.auditoria;
    // a list still being read would hold an old snapshot of the embedded database
    ModeloRegistros::ConcluiLeituras(db);
    if (!conferencia.LeTamanhos())
        return false;
    Transacao unidade(db);
    // inside a unit the screen already began, the save is a savepoint of it
    Transacao *ativa = unidade.Iniciada() ? &unidade : nullptr;
    if (!ativa) {
        TrataFalhaSql(db, QStringLiteral("begin transaction"), db.lastError().isValid() ? db.lastError()
                          : QSqlError(QString(), QStringLiteral("O banco de dados está ocupado por outra estação."),
                                      QSqlError::TransactionError),
                      nomeTela, true, true);
        return false;
    }
    const QVariant chaveAntes = Valor(def.chave);
    auto desfaz = [&] {
        ativa->Desfaz();
        if (inclusao)
            manutencao->DefineValor(def.chave, chaveAntes);
        return false;
    };
    // every save of the table is serialised: the numbering and the duplicate checks see
    // the rows of every other workstation's finished save
    if (!ativa->Serializa(def.tabela)) {
        // the server's own error when there is one: a lock held too long, a lost connection
        const QSqlError doServidor = ativa->ErroSerializa();
        TrataFalhaSql(db, QStringLiteral("select max(") + def.chave + QStringLiteral(")"),
                      doServidor.isValid() ? doServidor
                                           : QSqlError(QString(), QStringLiteral("A numeração de ") + def.tabela
                                                                      + QStringLiteral(" não pôde ser reservada."),
                                                       QSqlError::TransactionError),
                      nomeTela, true, true);
        return desfaz();
    }
    {
        const UnicidadeCadastro *duplicado = nullptr;
        if (!conferencia.ConfereUnicos(*this, codigoProprio(), duplicado))
            return desfaz();
        if (duplicado) {
            // told after the unit has ended, never while it holds the lock
            desfaz();
            avisaDuplicado(*duplicado);
            return false;
        }
    }
    for (const ReferidoGravacao &r : std::as_const(def.referidos)) {
        const auto valor = InteiroSQL(Texto(r.coluna).trimmed());
        if (!valor)
            continue;
        const auto existe = ativa->TravaLinha(r.tabela, r.chave, *valor, false, nomeTela);
        if (!existe)
            return desfaz();
        if (!*existe) {
            desfaz();
            MsgAviso(r.mensagem);
            Foco(r.coluna);
            return false;
        }
    }

    if (inclusao) {
        if (def.geraCodigo) {
            QString maximo = QStringLiteral("select max(") + def.chave + QStringLiteral(") from ") + def.tabela;
            if (def.filho.Ativo() && def.filho.numeracao == DefinicaoFilho::Numeracao::NoPai)
                maximo += QStringLiteral(" where ") + condicaoPai();
            bool ok = false;
            const QString r = RetornaSql(maximo, {.db = db, .tela = nomeTela, .ok = &ok});
            if (!ok)
                return desfaz();
            codigo = qMax<qint64>(0, InteiroSQL(QStringLiteral("0") + r.trimmed()).value_or(0)) + 1;
        } else {
            codigo = Codigo();
        }
        if (!temporario)
            manutencao->DefineValor(def.chave, codigo);
        if (!a.Vazia() && !temporario) {
            manutencao->DefineValor(a.usuarioInclusao, Sessao::SessaoCodUsuario);
            manutencao->DefineValor(a.dataInclusao, Relogio::Agora());
        }
    } else {
        codigo = Codigo();
        if (!a.Vazia()) {
            manutencao->DefineValor(a.usuarioAlteracao, Sessao::SessaoCodUsuario);
            manutencao->DefineValor(a.dataAlteracao, Relogio::Agora());
        }
    }

    if (def.dentroDaGravacao && !def.dentroDaGravacao(*this, codigo))
        return desfaz();

    // the row, every column bound; the audit columns of the other operation are left alone
    // a typed key changed by the edit: the row stored under the old key takes the new one
    const bool chaveMudou = !inclusao && !def.geraCodigo && chaveEditada != codigo;
    const qint64 onde = temporario ? chaveAntes.toLongLong() : chaveMudou ? chaveEditada : codigo;
    const bool atualiza = !inclusao || temporario;
    const QSqlRecord r = manutencao->Registro();
    QStringList colunas;
    QVariantList valores;
    for (int i = 0; i < r.count(); ++i) {
        const QString c = r.fieldName(i);
        if (lida(c))
            continue;
        if (!a.Vazia()) {
            const bool deInclusao = ehColuna(c, a.usuarioInclusao) || ehColuna(c, a.dataInclusao);
            const bool deAlteracao = ehColuna(c, a.usuarioAlteracao) || ehColuna(c, a.dataAlteracao);
            if ((inclusao && deAlteracao) || (!inclusao && deInclusao))
                continue;
        }
        if (ehColuna(c, def.chave)) {
            if (!inclusao && !chaveMudou)
                continue;
            colunas << c;
            valores << codigo;
            continue;
        }
        colunas << c;
        valores << ColunaRegistro::ParaGravar(r.value(i), manutencao->Tipo(c));
    }
    {
        QString coluna;
        const QString longo = conferencia.TextoLongo(colunas, valores, coluna);
        if (!longo.isEmpty()) {
            desfaz();
            MsgAviso(longo);
            Foco(coluna);
            return false;
        }
    }
    QString sql;
    if (!atualiza) {
        QStringList marcas;
        for (int i = 0; i < colunas.size(); ++i)
            marcas << QStringLiteral("?");
        sql = QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(def.tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    } else {
        QStringList atribuicoes;
        for (const QString &c : std::as_const(colunas))
            atribuicoes << c + QStringLiteral(" = ?");
        sql = QStringLiteral("update ") + def.tabela + QStringLiteral(" set ") + atribuicoes.join(QStringLiteral(", "))
              + QStringLiteral(" where ") + condicaoChave(onde);
    }
    QStringList depois;
    if (temporario)
        for (const RegistroEditavel *f : std::as_const(filhos))
            depois << QStringLiteral("update %1 set %2 = %3 where %2 = %4")
                          .arg(f->def.tabela, f->def.filho.colunaPai, QString::number(codigo), QString::number(onde));
    // written here rather than through ExecutaSqlValores so that the statement is freed
    // only after the rollback (the server refuses any command in a failed unit)
    {
        QSqlQuery q(db);
        bool ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : std::as_const(valores))
                q.addBindValue(v);
            ok = ExecutaConsulta(db, q);
        }
        QString falhou = sql;
        for (const QString &d : std::as_const(depois)) {
            if (!ok)
                break;
            falhou = d;
            ok = ExecutaConsulta(db, q, d);
        }
        if (!ok) {
            const QSqlError erro = q.lastError();
            desfaz();
            q = QSqlQuery();
            // a value a unique index holds (a writer that skipped the lock came first):
            // the same message as a duplicate found by the check
            if (const UnicidadeCadastro *u = conferencia.ViolacaoUnica(erro)) {
                avisaDuplicado(*u);
                return false;
            }
            TrataFalhaSql(db, falhou, erro, nomeTela, true, true);
            return false;
        }
    }
    if (def.depoisDeEscrever && !def.depoisDeEscrever(*this, codigo))
        return desfaz();
    if (temporario)
        manutencao->DefineValor(def.chave, codigo);
    if (ativa == &unidade && !unidade.Confirma()) {
        TrataFalhaSql(db, QStringLiteral("commit"), db.lastError(), nomeTela, true, true);
        if (inclusao)
            manutencao->DefineValor(def.chave, chaveAntes);
        return false;
    }
    return true;
}

bool RegistroEditavel::Gravar()
{
    if (!manutencao->Pendente())
        return false;
    if (!conferePendente())
        return false;
    qint64 codigo = -1;
    if (!escreve(codigo))
        return false;

    // G.6 to G.8
    const QSqlRecord gravadoAgora = manutencao->Registro();
    manutencao->EncerraEdicao(gravadoAgora);
    defineEstado(Navegando);
    emit edicaoEncerrada();
    if (!unico(def))
        pesquisa->IncluiCodigo(codigo);
    if (!def.conjuntoUnico)
        CarregaEscolhido(true);
    // an empty entry leaves its slot as it is (a child page must not overwrite the
    // code a selection dialog waits for in slot 1)
    if (def.areaTroca.size() > 1 && !def.areaTroca.first().isEmpty())
        Sessao::LimpaAreaTroca();
    for (int i = 0; i < def.areaTroca.size() && i < 10; ++i) {
        const QString c = def.areaTroca.at(i);
        if (!c.isEmpty())
            Sessao::AreaTroca(i + 1) = ehColuna(c, def.chave) ? QVariant(codigo) : Valor(c);
    }
    if (def.depoisDeGravar)
        def.depoisDeGravar(*this);
    emit gravado(codigo);
    return true;
}

// --- H ---------------------------------------------------------------------------------------

bool RegistroEditavel::Descartar()
{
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

// --- I ---------------------------------------------------------------------------------------

bool RegistroEditavel::referenciado(qint64 codigo)
{
    for (const ReferenciaCadastro &r : std::as_const(def.referencias)) {
        QString sql = QStringLiteral("select ") + r.coluna + QStringLiteral(" from ") + r.tabela
                      + QStringLiteral(" where ") + r.coluna + QStringLiteral(" = ") + QString::number(codigo);
        if (!r.condicao.trimmed().isEmpty())
            sql += QStringLiteral(" and (") + r.condicao + QLatin1Char(')');
        if (!RetornaSql(sql, {.db = db, .tela = nomeTela}).trimmed().isEmpty()) {
            MsgAviso(r.mensagem);
            return true;
        }
    }
    return false;
}

bool RegistroEditavel::Excluir()
{
    if (unico(def))
        return false;
    if (estadoEdicao != Navegando || manutencao->Pendente()) {
        Descartar();
        return false;
    }
    CarregaEscolhido();
    const qint64 codigo = Codigo();
    if (manutencao->Vazio() || codigo < 0)
        return false;
    if (!confereEstadoPai())
        return false;
    if (referenciado(codigo))
        return false;
    if (def.validaExclusao && !def.validaExclusao(*this, codigo))
        return false;
    if (!permite(QStringLiteral("E")))
        return false;
    if (!ConfirmaExclusao(def.detalheExclusao ? def.detalheExclusao(*this) : QString()))
        return false;
    defineEstado(Excluindo);
    ModeloRegistros::ConcluiLeituras(db);
    bool ok = false;
    {
        // the reference checks again, the record, what must change before it goes, and
        // its children: one unit, serialised with the table's saves (what a save reads and
        // numbers, a closing's open attendances, never changes under it), so that a row
        // naming the record written by another workstation since the first look refuses
        // the deletion (told once the unit ended)
        Transacao unidade(db);
        if (!unidade.Iniciada()) {
            TrataFalhaSql(db, QStringLiteral("begin transaction"), db.lastError().isValid() ? db.lastError()
                              : QSqlError(QString(), QStringLiteral("O banco de dados está ocupado por outra estação."),
                                          QSqlError::TransactionError),
                          nomeTela, true, true);
        } else if (!unidade.Serializa(def.tabela)) {
            const QSqlError doServidor = unidade.ErroSerializa();
            TrataFalhaSql(db, QStringLiteral("delete from ") + def.tabela,
                          doServidor.isValid() ? doServidor
                                               : QSqlError(QString(), QStringLiteral("O banco de dados está ocupado por outra estação."),
                                                           QSqlError::TransactionError),
                          nomeTela, true, true);
        } else if ((def.filho.Ativo() || unidade.TravaLinha(def.tabela, def.chave, codigo, true, nomeTela).has_value())
                   && !referenciado(codigo) && (!def.validaExclusao || def.validaExclusao(*this, codigo))) {
            QStringList comandos;
            if (def.antesDeExcluir)
                comandos << def.antesDeExcluir(*this, codigo);
            for (const RegistroEditavel *f : std::as_const(filhos))
                comandos << QStringLiteral("delete from %1 where %2 = %3")
                                .arg(f->def.tabela, f->def.filho.colunaPai, QString::number(codigo));
            if (def.exclusoesDependentes)
                comandos << def.exclusoesDependentes(codigo);
            comandos << QStringLiteral("delete from ") + def.tabela + QStringLiteral(" where ") + condicaoChave(codigo);
            ok = ExecutaSql(comandos, {.db = db, .tela = nomeTela}) && unidade.Confirma();
        }
    }
    defineEstado(Navegando);
    if (!ok)
        return false;
    pesquisa->Reabre();
    if (!def.conjuntoUnico)
        CarregaEscolhido(true);
    emit excluido(codigo);
    return true;
}

// --- navigation ----------------------------------------------------------------------------

void RegistroEditavel::Primeiro()
{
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
        return r->estadoEdicao != Navegando || r->manutencao->Pendente() ? r : nullptr;
    };
    const RegistroEditavel *quem = pendente(this);
    if (!perguntaSaida(quem ? quem->def.perguntaSaida : def.perguntaSaida))
        return false;
    return abandona();
}

bool RegistroEditavel::perguntaSaida(DefinicaoCadastro::PerguntaSaida p)
{
    return p == DefinicaoCadastro::PerguntaSaida::ConfirmaSaida ? ConfirmaSaida()
                                                                : MsgConfirma(QStringLiteral("Sair sem salvar ?"));
}

bool RegistroEditavel::abandona()
{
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
    return estadoEdicao <= Navegando && !manutencao->Pendente() && manutencao->Aberto() && !manutencao->Vazio()
           && !def.auditoria.Vazia();
}

QStringList RegistroEditavel::TextosAuditoria() const
{
    const ColunasAuditoria &a = def.auditoria;
    auto texto = [this](const QString &c, TipoDado tipo) {
        return ColunaRegistro::Exibe(ColunaRegistro::Normaliza(Valor(c), tipo), tipo);
    };
    return {texto(a.usuarioInclusao, TipoDado::Inteiro), texto(a.usuarioAlteracao, TipoDado::Inteiro),
            texto(a.dataInclusao, TipoDado::DataHora), texto(a.dataAlteracao, TipoDado::DataHora)};
}
