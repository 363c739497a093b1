/*
 * Decides whether a role, by default the session's, may use a screen for one right, by reading its
 * CargosAut row joined to CargosTelas by the screen's description. Each check first runs the daily
 * purge of old audit rows, then compares the network version in Parametros with this program's. A
 * missing row registers the screen and every role's missing rows and refuses, and a granted right
 * may be audited. ExcluiTelasDuplicadas removes the highest code of each case-insensitively
 * repeated description. InstalaPermissoes plugs PermissoesTela into GanchosAcesso.
 */
#include "Permissoes.h"
#include "Dialeto.h"
#include "GanchosAcesso.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"
#include "Sessao.h"
#include "Sistema.h"
#include "Transacao.h"
#include "VerificacoesAbertura.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The screen name used in the error reports of these statements.
const char *const TelaPermissoes = "Permissoes";

// The first check of each calendar day deletes the accesses older than six months.
void expurgaAuditoria(const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    // Days since the last purge. A missing Parametros row or a null column yields 99, which forces
    // a purge.
    const QString dias = QStringLiteral("select COALESCE((select %1 from Parametros), 99)")
                             .arg(d.DiferencaData(Dialeto::Unidade::Dia, QStringLiteral("UltimaAtualizacaoAuditoria"), d.Agora()));
    bool ok = false;
    // The first attempt neither shows nor logs, so an expected failure on an old database stays
    // silent.
    QString r = RetornaSql(dias, {.db = db, .mostra = false, .registra = false, .ok = &ok});
    // When the query fails, the column is added and set to 360 days ago, then the query is retried
    // with normal reporting.
    if (!ok) {
        // an older database without the purge column
        AlteraColuna(QStringLiteral("not"), QStringLiteral("Parametros"), QStringLiteral("UltimaAtualizacaoAuditoria"),
                     QStringLiteral("add"), QStringLiteral("datetime"), db);
        ExecutaSql(QStringLiteral("update Parametros set UltimaAtualizacaoAuditoria = %1 where UltimaAtualizacaoAuditoria is null")
                       .arg(d.SomaData(Dialeto::Unidade::Dia, d.Agora(), QStringLiteral("-360"))), db);
        r = RetornaSql(dias, {.db = db, .ok = &ok});
    }
    // The purge runs only when at least one day has passed. For example, last purge yesterday
    // gives 1 and purges, while today gives 0 and returns.
    if (!ok || r.toLongLong() <= 0)
        return;
    // Deletes the accesses older than six months and stamps the purge time, both in one statement
    // list.
    ExecutaSql(QStringList{QStringLiteral("delete from CargosAuditoria where CAData < %1")
                               .arg(d.SomaData(Dialeto::Unidade::Mes, d.Agora(), QStringLiteral("-6"))),
                           QStringLiteral("update Parametros set UltimaAtualizacaoAuditoria = %1").arg(d.Agora())},
               db);
}

// Maps the letters V, I, A and E to the rights columns. Any other letter gives an empty name,
// which PermissoesTela treats as a refusal.
QString colunaDaLetra(const QString &letra)
{
    if (letra == QLatin1String("V"))
        return QStringLiteral("Abrir");
    if (letra == QLatin1String("I"))
        return QStringLiteral("Incluir");
    if (letra == QLatin1String("A"))
        return QStringLiteral("Alterar");
    if (letra == QLatin1String("E"))
        return QStringLiteral("Excluir");
    return QString();
}

// Gives the verb for the refusal message. An unknown letter is shown as it is.
QString verboDaLetra(const QString &letra)
{
    if (letra == QLatin1String("V"))
        return QStringLiteral("ABRIR");
    if (letra == QLatin1String("I"))
        return QStringLiteral("INCLUIR");
    if (letra == QLatin1String("A"))
        return QStringLiteral("ALTERAR");
    if (letra == QLatin1String("E"))
        return QStringLiteral("EXCLUIR");
    return letra;
}

// Registers a new text and gives every role its missing rows, the administrator role
// every right, all in one unit. Returns whether the text was new; nullopt on failure.
std::optional<bool> registra(const QString &tela, const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    const QString texto = TextoSQL(tela);
    Transacao t(db);
    t.Serializa(QStringLiteral("CargosTelas"));
    bool nova = false;
    // NovoUsuario is never registered as a screen; only the missing rights rows are filled.
    if (tela != QLatin1String(NovoUsuario)) {
        bool ok = false;
        const QString codigo =
            RetornaSql(QStringLiteral("select CodTela from CargosTelas where Descricao = %1").arg(texto),
                       {.db = db, .tela = QLatin1String(TelaPermissoes), .ok = &ok});
        // A failed lookup returns nullopt without confirming the transaction.
        if (!ok)
            return std::nullopt;
        if (codigo.isEmpty()) {
            nova = true;
            // When the dialect reports CodTela as an identity column, only the description is
            // inserted. Otherwise the code is max + 1, and COALESCE makes it 1 on an empty table.
            const bool identidade = RetornaSql(d.SqlColunaIdentidade(QStringLiteral("CargosTelas"), QStringLiteral("CodTela")),
                                               db).toInt() > 0;
            const QString insere = identidade
                ? QStringLiteral("insert into CargosTelas (Descricao) values (%1)").arg(texto)
                : QStringLiteral("insert into CargosTelas (CodTela, Descricao) select COALESCE((select max(CodTela) from "
                                 "CargosTelas), 0) + 1, %1").arg(texto);
            if (!ExecutaSql(insere, {.db = db, .tela = QLatin1String(TelaPermissoes)}))
                return std::nullopt;
        }
    }
    // Every (role, screen) pair without a row gets one with no rights: a role that
    // missed a single screen is completed instead of being registered for ever.
    const QString faltantes = QStringLiteral(
        "insert into CargosAut (CargoCodigo, CodTela, Abrir, Incluir, Alterar, Excluir) "
        "select C.CargoCodigo, T.CodTela, 'N', 'N', 'N', 'N' from Cargos C, CargosTelas T "
        "where not exists (select 1 from CargosAut A where A.CargoCodigo = C.CargoCodigo and A.CodTela = T.CodTela)");
    // The role with the smallest code gets every right on every screen. This runs again on each
    // registration.
    const QString administrador = QStringLiteral(
        "update CargosAut set Abrir = 'S', Incluir = 'S', Alterar = 'S', Excluir = 'S' "
        "where CargoCodigo = (select min(CargoCodigo) from Cargos)");
    if (!ExecutaSql(faltantes, {.db = db, .tela = QLatin1String(TelaPermissoes)})
        || !ExecutaSql(administrador, {.db = db, .tela = QLatin1String(TelaPermissoes)}))
        return std::nullopt;
    if (!t.Confirma())
        return std::nullopt;
    return nova;
}

} // namespace

bool PermissoesTela(const QString &tela, const QString &letra, bool mostra, int cargo, bool audita, const QSqlDatabase &db)
{
    // -1 selects the session's role.
    const int papel = cargo == -1 ? Sessao::SessaoCargo : cargo;
    expurgaAuditoria(db);

    QSqlQuery q(db);
    const QString sql = QStringLiteral(
        "select CargosTelas.CodTela, Abrir, Incluir, Alterar, Excluir, "
        "(select case when COALESCE(UltimaVersao, '0') = 'ERRO' then '-1' else COALESCE(UltimaVersao, '0') end from Parametros) VersaoRede "
        "from CargosAut inner join CargosTelas on CargosAut.CodTela = CargosTelas.CodTela "
        "where (CargosAut.CargoCodigo = %1) and (CargosTelas.Descricao = %2)").arg(QString::number(papel), TextoSQL(tela));
    if (!q.exec(sql)) {
        TrataFalhaSql(db, sql, q.lastError(), QLatin1String(TelaPermissoes), true, true);
        return false;
    }
    const bool temLinha = q.next();
    // Column 5 is the network version: 'ERRO' reads as -1 and null as 0. A value above this
    // program's version, for example 120 against 118, starts VerificaVersao("Abertura") and
    // refuses.
    if (temLinha && q.value(5).toString().trimmed().toLongLong() > Sistema::NumeroVersao()) {
        q.finish();
        VerificaVersao(QStringLiteral("Abertura"), db);
        return false;
    }

    // A missing row, or always for NovoUsuario, registers and refuses, so a new screen's first
    // access is denied until rights are granted. A failed registration shows no message.
    if (!temLinha || tela == QLatin1String(NovoUsuario)) {
        q.finish();
        const auto nova = registra(tela, db);
        if (nova && mostra) {
            if (*nova)
                MsgAviso(QStringLiteral("Tela: \"") + tela + QStringLiteral("\" cadastrada !!") + QuebraLinha()
                         + QStringLiteral("Administrador deve configurar suas autorizações, entre em contato com ele."));
            else
                MsgAviso(QStringLiteral("Suas autorizações foram cadastradas !!") + QuebraLinha()
                         + QStringLiteral("Administrador deve configura-las."));
        }
        ExcluiTelasDuplicadas(QString(), db);
        return false;
    }

    const QString coluna = colunaDaLetra(letra);
    const QSqlRecord rec = q.record();
    const QVariant valor = coluna.isEmpty() ? QVariant() : q.value(rec.indexOf(coluna));
    // Only a stored 'N' refuses. 'S', other texts and null, whose text is empty, all grant.
    const bool concedida = !coluna.isEmpty() && valor.toString().trimmed() != QLatin1String("N");
    const QString codTela = q.value(0).toString();
    q.finish();

    if (!concedida) {
        if (mostra)
            MsgAviso(QStringLiteral("Tela: \"") + tela + QStringLiteral("\".") + QuebraLinha()
                     + QStringLiteral("Usuário sem autorização para ") + verboDaLetra(letra) + QStringLiteral(" !")
                     + QuebraLinha() + QStringLiteral("Se necessitar acessar, entre em contato com o administrador do sistema."));
        return false;
    }
    // Audits only when asked and when a user is logged in (code > 0). A failed audit insert does
    // not change the result.
    if (audita && Sessao::SessaoCodUsuario > 0)
        ExecutaSql(QStringLiteral("insert into CargosAuditoria (CAData, LojaCodigo, CargoCodigo, UsuCodigo, CodTela, CAOperacao) "
                                  "values (%1, %2, %3, %4, %5, %6)")
                       .arg(Dialeto::Para(db).Agora(), QString::number(Sessao::SessaoLoja), QString::number(papel),
                            QString::number(Sessao::SessaoCodUsuario), codTela, TextoSQL(letra)),
                   {.db = db, .tela = QLatin1String(TelaPermissoes)});
    Sistema::ChamaRecolheMenu();
    return true;
}

bool ExcluiTelasDuplicadas(const QString &descricao, const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // Groups descriptions case-insensitively. Each group with more than one row, or equal to
    // descricao, yields its highest code. For example, "Caixa" (3) and "CAIXA" (9) yield 9. A
    // single row matching descricao is deleted as well.
    const QString sql = QStringLiteral(
        "select max(CodTela) from CargosTelas group by upper(Descricao) "
        "having count(1) > 1 or upper(max(Descricao)) = upper(%1)").arg(TextoSQL(descricao));
    if (!q.exec(sql)) {
        TrataFalhaSql(db, sql, q.lastError(), QString(), true, true);
        return false;
    }
    QStringList codigos;
    while (q.next())
        codigos << QString::number(q.value(0).toLongLong());
    q.finish();
    if (codigos.isEmpty())
        return true;
    const QString lista = codigos.join(QLatin1Char(','));
    // The rights rows of those codes are deleted before the screen rows themselves.
    return ExecutaSql(QStringList{QStringLiteral("delete from CargosAut where CodTela in (%1)").arg(lista),
                                  QStringLiteral("delete from CargosTelas where CodTela in (%1)").arg(lista)},
                      db);
}

bool RenomeiaTela(const QString &antiga, const QString &nova, const QSqlDatabase &db)
{
    // A blank old or new name succeeds without changing anything.
    if (antiga.trimmed().isEmpty() || nova.trimmed().isEmpty())
        return true;
    // The old name is matched after trimming. The result reflects only this update, not the
    // duplicate cleanup that follows.
    const bool ok = ExecutaSql(QStringLiteral("update CargosTelas set Descricao = %1 where trim(Descricao) = %2")
                                   .arg(TextoSQL(nova), TextoSQL(antiga)),
                               db);
    ExcluiTelasDuplicadas(QString(), db);
    return ok;
}

void InstalaPermissoes()
{
    GanchosAcesso::PermissoesTela = [](const QString &texto, const QString &letra) {
        return PermissoesTela(texto, letra);
    };
    // The silent hook is the same check with mostra false, so refusals and registrations show no
    // message.
    GanchosAcesso::PermissoesTelaSilenciosa = [](const QString &texto, const QString &letra) {
        return PermissoesTela(texto, letra, false);
    };
}
