// The writes of RegistroEditavel, each one unit of work: the record stored at once under a
// temporary code and its removal, the save (checks, numbering, duplicates, the row, the
// children's rows) and the delete with its reference checks. The rest of the editing
// rules (state, values, child records, loading, navigation, closing) is in
// RegistroEditavel.cpp.
#include "RegistroEditavel.h"
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "PesquisaLista.h"
#include "Relogio.h"
#include "Sessao.h"
#include "Transacao.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A unit of work that could not begin: the server's error, or the embedded database held
// by another workstation's writer.
void falhaInicio(const QSqlDatabase &db, const QString &tela)
{
    TrataFalhaSql(db, QStringLiteral("begin transaction"), db.lastError().isValid() ? db.lastError()
                      : QSqlError(QString(), QStringLiteral("O banco de dados está ocupado por outra estação."),
                                  QSqlError::TransactionError),
                  tela, true, true);
}

// Prepares the statement on 'q' and runs it with the values bound in order; the query
// stays with its error for the caller, who frees it after the rollback.
bool executaComValores(const QSqlDatabase &db, QSqlQuery &q, const QString &sql, const QVariantList &valores)
{
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : valores)
        q.addBindValue(v);
    return ExecutaConsulta(db, q);
}

} // namespace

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
    bool escrito = executaComValores(db, q, sql, valores);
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
        falhaInicio(db, nomeTela);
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
        bool ok = executaComValores(db, q, sql, valores);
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
    if (!unico())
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
    if (unico())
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
            falhaInicio(db, nomeTela);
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
