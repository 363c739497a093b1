#include "RegistroEditavel.h"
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

RegistroEditavel::RegistroEditavel(const DefinicaoCadastro &d, const QSqlDatabase &banco, QObject *parent)
    : QObject(parent), def(d), db(banco)
{
    if (def.areaTroca.isEmpty())
        def.areaTroca << def.chave;
    if (def.colunaBusca.isEmpty())
        def.colunaBusca = def.chave;

    // the kinds of the maintenance record's columns: fields, audit, list
    QList<ColunaRegistro> conhecidas;
    for (const CampoCadastro &c : std::as_const(def.campos))
        conhecidas << c.coluna;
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
    p.tabela = def.tabela;
    p.chave = def.chave;
    p.colunas = def.lista;
    p.todasColunas = def.conjuntoUnico;
    p.restricao = def.restricao;
    p.colunaBusca = def.colunaBusca;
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

// --- D -------------------------------------------------------------------------------------

QString RegistroEditavel::sqlManutencao(const QString &condicao) const
{
    return QStringLiteral("select * from ") + def.tabela + QStringLiteral(" where ") + condicao;
}

bool RegistroEditavel::CarregaEscolhido(bool forca)
{
    if (def.conjuntoUnico || estadoEdicao != Navegando)
        return true;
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
    if (manutencao->Pendente() && !Gravar())
        return false;
    if (!GanchosAcesso::Permite(def.tela, QStringLiteral("I")))
        return false;
    emit edicaoIniciada(true);
    GaranteAberto();
    if (!manutencao->Aberto())
        return false;
    defineEstado(Inserindo);
    manutencao->IniciaInclusao();
    for (auto it = def.padroes.cbegin(); it != def.padroes.cend(); ++it)
        manutencao->DefineValor(it.key(), it.value());
    if (def.aoIncluir)
        def.aoIncluir(*this);
    Foco(PrimeiroCampo());
    return true;
}

bool RegistroEditavel::Alterar()
{
    if (manutencao->Pendente())
        return false;
    CarregaEscolhido();
    // editing an empty record set starts a new record, as the record set always did
    if (!manutencao->Aberto() || manutencao->Vazio())
        return Incluir();
    if (!GanchosAcesso::Permite(def.tela, QStringLiteral("A")))
        return false;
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
    if (def.validaGravacao && !def.validaGravacao(*this))
        return false;
    return confereUnicos();
}

QString RegistroEditavel::literal(const QString &c, const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (manutencao->Tipo(c)) {
    case TipoDado::Inteiro:
        return QString::number(v.toLongLong());
    case TipoDado::Decimal:
        return v.toString();
    case TipoDado::Data:
    case TipoDado::DataHora:
        return TextoSQL(DataHoraISO(v.toDateTime()));
    default:
        return TextoSQL(v.toString());
    }
}

bool RegistroEditavel::confereUnicos()
{
    const Dialeto &dialeto = Dialeto::Para(db);
    for (const UnicidadeCadastro &u : std::as_const(def.unicos)) {
        QStringList condicoes;
        for (const QString &c : u.colunas) {
            const QVariant v = Valor(c);
            const TipoDado tipo = manutencao->Tipo(c);
            if (!v.isValid() || v.isNull())
                condicoes << c + QStringLiteral(" is null");
            else if (tipo == TipoDado::Texto || tipo == TipoDado::Memo)
                condicoes << dialeto.IgualTexto(c, v.toString());
            else
                condicoes << c + QStringLiteral(" = ") + literal(c, v);
        }
        if (estadoEdicao != Inserindo && Codigo() >= 0)
            condicoes << QStringLiteral("%1 <> %2").arg(def.chave).arg(Codigo());
        if (!def.restricao.trimmed().isEmpty())
            condicoes << QLatin1Char('(') + def.restricao + QLatin1Char(')');
        const QString achado = RetornaSql(QStringLiteral("select ") + def.chave + QStringLiteral(" from ") + def.tabela
                                              + QStringLiteral(" where ") + condicoes.join(QStringLiteral(" and ")),
                                          {.db = db, .tela = nomeTela})
                                   .trimmed();
        if (!achado.isEmpty()) {
            MsgAviso(u.mensagem);
            Foco(u.campo.isEmpty() ? u.colunas.value(0) : u.campo);
            return false;
        }
    }
    return true;
}

bool RegistroEditavel::escreve(qint64 &codigo)
{
    const bool inclusao = estadoEdicao == Inserindo;
    const ColunasAuditoria &a = def.auditoria;
    // a list still being read would hold an old snapshot of the embedded database
    ModeloRegistros::ConcluiLeituras(db);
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

    if (inclusao) {
        if (def.geraCodigo) {
            const QString maximo = QStringLiteral("select max(%1) from %2").arg(def.chave, def.tabela);
            bool ok = false;
            if (!ativa->Serializa(def.tabela)) {
                TrataFalhaSql(db, maximo, QSqlError(QString(), QStringLiteral("A numeração de %1 não pôde ser reservada.")
                                                                    .arg(def.tabela),
                                                     QSqlError::TransactionError),
                              nomeTela, true, true);
                return desfaz();
            }
            const QString r = RetornaSql(maximo, {.db = db, .tela = nomeTela, .ok = &ok});
            if (!ok)
                return desfaz();
            codigo = qMax<qint64>(0, InteiroSQL(QStringLiteral("0") + r.trimmed()).value_or(0)) + 1;
            manutencao->DefineValor(def.chave, codigo);
        } else {
            codigo = Codigo();
        }
        if (!a.Vazia()) {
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
    const QSqlRecord r = manutencao->Registro();
    QStringList colunas;
    QVariantList valores;
    for (int i = 0; i < r.count(); ++i) {
        const QString c = r.fieldName(i);
        if (!a.Vazia()) {
            const bool deInclusao = ehColuna(c, a.usuarioInclusao) || ehColuna(c, a.dataInclusao);
            const bool deAlteracao = ehColuna(c, a.usuarioAlteracao) || ehColuna(c, a.dataAlteracao);
            if ((inclusao && deAlteracao) || (!inclusao && deInclusao))
                continue;
        }
        if (!inclusao && ehColuna(c, def.chave))
            continue;
        colunas << c;
        valores << ColunaRegistro::ParaGravar(r.value(i), manutencao->Tipo(c));
    }
    QString sql;
    if (inclusao) {
        QStringList marcas;
        for (int i = 0; i < colunas.size(); ++i)
            marcas << QStringLiteral("?");
        sql = QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(def.tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    } else {
        QStringList atribuicoes;
        for (const QString &c : std::as_const(colunas))
            atribuicoes << c + QStringLiteral(" = ?");
        sql = QStringLiteral("update %1 set %2 where %3 = ?").arg(def.tabela, atribuicoes.join(QStringLiteral(", ")), def.chave);
        valores << codigo;
    }
    // written here rather than through ExecutaSqlValores so that the statement is freed
    // only after the rollback (the server refuses any command in a failed unit)
    {
        QSqlQuery q(db);
        bool ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : std::as_const(valores))
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok) {
            const QSqlError erro = q.lastError();
            desfaz();
            q = QSqlQuery();
            TrataFalhaSql(db, sql, erro, nomeTela, true, true);
            return false;
        }
    }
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
    pesquisa->IncluiCodigo(codigo);
    if (!def.conjuntoUnico)
        CarregaEscolhido(true);
    if (def.areaTroca.size() > 1)
        Sessao::LimpaAreaTroca();
    for (int i = 0; i < def.areaTroca.size() && i < 10; ++i)
        Sessao::AreaTroca(i + 1) = ehColuna(def.areaTroca.at(i), def.chave) ? QVariant(codigo)
                                                                            : Valor(def.areaTroca.at(i));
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
    manutencao->Cancela();
    defineEstado(Navegando);
    emit edicaoEncerrada();
    return true;
}

// --- I ---------------------------------------------------------------------------------------

bool RegistroEditavel::referenciado(qint64 codigo)
{
    for (const ReferenciaCadastro &r : std::as_const(def.referencias)) {
        QString sql = QStringLiteral("select %1 from %2 where %1 = %3").arg(r.coluna, r.tabela).arg(codigo);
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
    if (estadoEdicao != Navegando || manutencao->Pendente()) {
        manutencao->Cancela();
        defineEstado(Navegando);
        emit edicaoEncerrada();
        return false;
    }
    CarregaEscolhido();
    const qint64 codigo = Codigo();
    if (manutencao->Vazio() || codigo < 0)
        return false;
    if (referenciado(codigo))
        return false;
    if (!GanchosAcesso::Permite(def.tela, QStringLiteral("E")))
        return false;
    if (!ConfirmaExclusao())
        return false;
    defineEstado(Excluindo);
    QStringList comandos;
    if (def.exclusoesDependentes)
        comandos = def.exclusoesDependentes(codigo);
    comandos << QStringLiteral("delete from %1 where %2 = %3").arg(def.tabela, def.chave).arg(codigo);
    ModeloRegistros::ConcluiLeituras(db);
    const bool ok = ExecutaSql(comandos, {.db = db, .tela = nomeTela});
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
    const bool sai = def.perguntaSaida == DefinicaoCadastro::PerguntaSaida::ConfirmaSaida
                         ? ConfirmaSaida()
                         : MsgConfirma(QStringLiteral("Sair sem salvar ?"));
    if (!sai)
        return false;
    manutencao->Cancela();
    defineEstado(Navegando);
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
