/*
 * Describes the company and doctor closing screens as data for the generic register. Definicao
 * fills the list, fields and validations and attaches hooks: leaving the owner field proposes
 * dates from LeDias, the save checks edit limits and duplicates, linking runs through Fechamentos
 * after the header is written, and deletion returns the undo statements. DefinicaoAtendimentos
 * gives the read-only child page of linked attendances. A cache of owner names is filled when
 * Definicao runs, read by the list column and updated after each save.
 */
#include "CadastroFechamentos.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "RegistroEditavel.h"
#include "RegrasFechamento.h"
#include "Relogio.h"
#include "Sistema.h"
#include <QSqlQuery>
#include "TextosTelas.h"
#include "Validacoes.h"
#include <memory>

namespace CadastroFechamentos {

namespace {

bool empresa(TipoFechamento t)
{
    return t == TipoFechamento::Empresa;
}

// Null or invalid values give no code; otherwise the trimmed text is parsed by InteiroSQL, so
// non-numeric text also gives none.
std::optional<qint64> codigoDe(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return InteiroSQL(v.toString().trimmed());
}

} // namespace

QString TextoMensagemSemTabela(TipoFechamento tipo)
{
    return empresa(tipo) ? QStringLiteral("Esta empresa não possui tabela de preço. Não há dia de fechamento para propor.")
                         : QStringLiteral("Este médico não possui tabela de preço. Não há dia de fechamento para propor.");
}

// Chooses one price table for the owner. A table whose validity holds 'momento' sorts first, then
// the one whose end is latest (a null end sorts as 1900), then the highest key. Example: two
// tables ending 2023-12-31 and 2024-06-30, neither valid at the moment, gives the 2024-06-30 one.
// The leading constant 1 tells a found row apart; doctors have no billing-mode column, so '' is
// selected in its place.
DiasTabela LeDias(TipoFechamento tipo, qint64 dono, const QDateTime &momento, const QSqlDatabase &db, const QString &tela)
{
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    const QString m = TextoSQL(DataHoraISO(momento));
    const QString sql =
        QStringLiteral("select 1, %1, %2, %3 from %4 T where T.%5 = %6 order by case when T.%7 <= %8 and T.%9 >= %8 "
                       "then 0 else 1 end, coalesce(T.%9, '1900-01-01 00:00:00') desc, T.%10 desc limit 1")
            .arg(n.formaCobranca.isEmpty() ? QStringLiteral("''") : n.formaCobranca, n.diaFechamento, n.diaVencimento,
                 n.tabelaPreco, n.donoPreco, QString::number(dono), n.inicio, m, n.fim, n.chavePreco);
    const QString arquivo = empresa(tipo) ? QStringLiteral("SQL_FechamentoEmpresa_ValidaCliente.SQL")
                                          : QStringLiteral("SQL_FechamentoMedico_ValidaMedico.SQL");
    // The statement is also written to a text file in the system folder before it runs.
    GravaArquivoTexto(sql, Sistema::PastaSistema() + arquivo, true);
    const TRetornaSQLCampos c = RetornaSqlCampos(sql, {.db = db, .tela = tela});
    DiasTabela d;
    // On a failed read every field keeps its default, so ok stays false and callers propose
    // nothing.
    if (!c.Ok())
        return d;
    d.ok = true;
    // Only a row that was really read carries the constant 1, which sets achou.
    d.achou = c[1].trimmed() == QLatin1String("1");
    d.forma = c[2].trimmed().toUpper();
    // a day that is set must read as a day; anything else stops the action
    for (auto [texto, dia] : {std::pair{c[3], &d.diaFechamento}, std::pair{c[4], &d.diaVencimento}}) {
        if (texto.trimmed().isEmpty())
            continue;
        const auto v = InteiroSQL(texto.trimmed());
        if (!v) {
            MsgErro(QStringLiteral("O dia de fechamento ou de vencimento da tabela de preço não pôde ser lido (\"%1\").")
                        .arg(texto.trimmed()));
            d.ok = false;
            return d;
        }
        *dia = RegrasFechamento::DiaValido(int(*v)) ? int(*v) : 0;
    }
    return d;
}

// Returns -1 when the query fails or the count does not parse. The code is appended after a
// literal 0, so code 15 is compared as 015, which has the same numeric value.
qint64 Vinculados(TipoFechamento tipo, qint64 codigo, const QSqlDatabase &db)
{
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    bool ok = false;
    const QString r = RetornaSql(QStringLiteral("select count(1) from %1 where %2 = 0%3")
                                     .arg(n.vinculos, n.chave, QString::number(codigo)),
                                 {.db = db, .ok = &ok});
    const auto v = InteiroSQL(r.trimmed());
    return ok && v ? *v : -1;
}

// Sums the company subtotals of the exam rows of every attendance linked to the closing; coalesce
// makes a closing with no rows read 0. LeCentavos turns the text into cents, and a failure of
// either step gives false.
bool TotalEmpresa(qint64 codigo, const QSqlDatabase &db, qint64 *centavos)
{
    bool ok = false;
    const QString r = RetornaSql(QStringLiteral("select coalesce(sum(CE.ConsExSubTotalEmpresa), 0) from FechamentoEmpresasExames L "
                                                "join ConsultasExames CE on CE.ConsNumero = L.ConsNumero where L.FECodigo = 0%1")
                                     .arg(QString::number(codigo)),
                                 {.db = db, .ok = &ok});
    return ok && RegrasFechamento::LeCentavos(r, centavos);
}

DefinicaoCadastro Definicao(TipoFechamento tipo, const QSqlDatabase &db)
{
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    const bool e = empresa(tipo);
    DefinicaoCadastro d;
    d.titulo = e ? QStringLiteral("Fechamento - Empresa") : QStringLiteral("Fechamento - Médico");
    d.tela = e ? TextosTelas::FechamentoEmpresa : TextosTelas::FechamentoMedico;
    d.tabela = n.tabela;
    d.chave = n.chave;
    d.tamanho = QSize(760, 520);
    d.perguntaSaida = DefinicaoCadastro::PerguntaSaida::ConfirmaSaida;
    d.intervaloBusca = 1500;

    // the names of the owners shown in the list, read once and kept up to date by the
    // screen's own saves (no query may run while the list is being read)
    auto nomes = std::make_shared<QHash<qint64, QString>>();
    const QString sqlNomes = e ? QStringLiteral("select CliCodigo, CliNome from Clientes where CliPFPJ = 'J'")
                               : QStringLiteral("select ForCod, coalesce(ForNomeFantasia, ForNome) from Fornecedores");
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // A failed query leaves the cache empty, so the list shows blank names; no error is shown
        // here.
        if (q.exec(sqlNomes))
            while (q.next())
                nomes->insert(q.value(0).toLongLong(), q.value(1).toString().trimmed());
    }
    const QString dono = n.dono;
    d.lista = {
        {n.chave, QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("Dt_Insert"), QStringLiteral("Data fatura"), TipoDado::Data},
        {n.dataFechamento, QStringLiteral("Data fechamento"), TipoDado::Data},
        {QStringLiteral("Nome"), e ? QStringLiteral("Empresa") : QStringLiteral("Médico"), TipoDado::Texto, 2, 40,
         [nomes, dono](const QSqlRecord &r) -> QVariant {
             // The owner is read from the row itself, which is why the owner column is listed as
             // the last entry. An owner missing from the cache shows as empty text.
             const auto c = codigoDe(r.value(dono));
             return c ? nomes->value(*c) : QString();
         }},
        {n.dono, n.dono},
    };
    d.colunaBusca = n.chave;
    d.rotuloBusca = QStringLiteral("Código :");

    DefinicaoBusca busca;
    if (e) {
        busca.tabela = QStringLiteral("Clientes");
        busca.chave = QStringLiteral("CliCodigo");
        busca.nome = QStringLiteral("CliNome");
        busca.condicao = QStringLiteral("CliPFPJ = 'J'");
        busca.mensagem = QStringLiteral("Empresa não cadastrada!");
    } else {
        busca.tabela = QStringLiteral("Fornecedores");
        busca.chave = QStringLiteral("ForCod");
        busca.nome = QStringLiteral("coalesce(ForNomeFantasia, ForNome)");
        busca.condicao = QStringLiteral("ForMedico = 'S'");
        busca.mensagem = QStringLiteral("Médico não cadastrado!");
    }
    d.campos = {
        CampoCadastro::Codigo(n.chave, QStringLiteral("Código")),
        CampoCadastro::Busca(n.dono, e ? QStringLiteral("Empresa") : QStringLiteral("Médico"), busca),
        CampoCadastro::Data(n.dataFechamento, QStringLiteral("Data do fechamento")),
        CampoCadastro::Data(n.dataVencimento, QStringLiteral("Data do vencimento")),
        CampoCadastro::Memo(n.observacao, QStringLiteral("Observação")),
    };
    d.validacoes = {
        ValidacaoCadastro::Obrigatorio(n.dono, e ? QStringLiteral("Empresa deve ser informada!")
                                                 : QStringLiteral("Médico deve ser informado!")),
        ValidacaoCadastro::Obrigatorio(n.dataFechamento, QStringLiteral("Data de fechamento deve ser informada!")),
        ValidacaoCadastro::Obrigatorio(n.dataVencimento, QStringLiteral("Data de vencimento deve ser informada!")),
    };

    // the due day of the table that proposed the dates, for a closing date typed later
    auto diaVencimento = std::make_shared<int>(0);
    // On leaving the owner field, both dates are cleared, the table's days are read for the
    // present moment, and dates are proposed from them. The due day is kept in the shared
    // diaVencimento. On leaving the closing-date field, the due date is computed again from the
    // typed date and that remembered day.
    d.aoSairDoCampo = [tipo, n, diaVencimento, nomes](RegistroEditavel &r, const QString &coluna) {
        if (coluna.compare(n.dono, Qt::CaseInsensitive) == 0) {
            *diaVencimento = 0;
            // Clearing first means an owner that is refused or has no table leaves no dates from
            // the previous owner.
            r.DefineValor(n.dataFechamento, QVariant());
            r.DefineValor(n.dataVencimento, QVariant());
            const auto c = codigoDe(r.Valor(n.dono));
            if (!c)
                return;
            const DiasTabela dias = LeDias(tipo, *c, Relogio::Agora(), r.Banco());
            if (!dias.ok) {
                // the reading failed (already told): nothing is proposed from it
                r.DefineValor(n.dono, QVariant());
                r.Foco(n.dono);
                return;
            }
            // Covers both cases where no closing day exists: no table, or a table without a
            // closing day. A company table with billing mode "A" refuses the owner. Otherwise only
            // a warning is shown: the owner stays and the dates stay blank.
            if (!dias.achou || dias.diaFechamento == 0) {
                if (dias.achou && dias.forma == QLatin1String("A")) {
                    MsgAviso(QStringLiteral("A forma de cobrança desta empresa é Avulso. Fechamento não permitido!"));
                    r.DefineValor(n.dono, QVariant());
                    r.Foco(n.dono);
                    return;
                }
                MsgAviso(TextoMensagemSemTabela(tipo));
                return;
            }
            // The same "A" refusal applies to a table that does have a closing day.
            if (dias.forma == QLatin1String("A")) {
                MsgAviso(QStringLiteral("A forma de cobrança desta empresa é Avulso. Fechamento não permitido!"));
                r.DefineValor(n.dono, QVariant());
                r.Foco(n.dono);
                return;
            }
            // The proposed dates are shown at the start of their day; the save later moves the
            // closing date to the end of its day.
            const QDate f = RegrasFechamento::FechamentoManual(Relogio::Hoje(), dias.diaFechamento);
            *diaVencimento = dias.diaVencimento;
            r.DefineValor(n.dataFechamento, RegrasFechamento::InicioDoDia(f));
            const QDate v = RegrasFechamento::Vencimento(f, dias.diaVencimento);
            if (v.isValid())
                r.DefineValor(n.dataVencimento, RegrasFechamento::InicioDoDia(v));
        } else if (coluna.compare(n.dataFechamento, Qt::CaseInsensitive) == 0) {
            const QDate f = r.Valor(n.dataFechamento).toDateTime().date();
            // a valid date, not later than today
            if (f.isValid() && !ValidaData(f.toString(QStringLiteral("dd/MM/yyyy")), true, false, false)) {
                r.DefineValor(n.dataFechamento, QVariant());
                r.Foco(n.dataFechamento);
                return;
            }
            // Uses the due day remembered from the last owner exit. When Vencimento gives no valid
            // date, the due field keeps whatever it held.
            const QDate v = RegrasFechamento::Vencimento(f, *diaVencimento);
            if (v.isValid())
                r.DefineValor(n.dataVencimento, RegrasFechamento::InicioDoDia(v));
        }
    };

    // inside the save's unit, under the closing table's lock: the duplicate and order
    // checks see every other workstation's finished closing
    d.dentroDaGravacao = [n, e](RegistroEditavel &r, qint64) {
        // Every rejection below happens before the header is written. The edit check compares the
        // new values with the stored ones, and the insert checks count the owner's existing
        // closings.
        const auto c = codigoDe(r.Valor(n.dono));
        if (!c)
            return false;
        const QDate f = r.Valor(n.dataFechamento).toDateTime().date();
        const QDate v = r.Valor(n.dataVencimento).toDateTime().date();
        // the closing takes its whole day; the due date is a day
        r.DefineValor(n.dataFechamento, RegrasFechamento::FimDoDia(f));
        r.DefineValor(n.dataVencimento, RegrasFechamento::InicioDoDia(v));
        // Editing reads the stored owner, dates and link count. If anything is linked, a change of
        // owner or of either date, compared by the first 10 characters of the ISO text, is
        // refused.
        if (r.EstadoEdicao() == RegistroEditavel::Editando) {
            // a closing that took attendances keeps its owner and dates
            const TRetornaSQLCampos antes =
                RetornaSqlCampos(QStringLiteral("select %1, %2, %3, (select count(1) from %4 L where L.%5 = F.%5) from %6 F "
                                                "where F.%5 = %7")
                                     .arg(n.dono, n.dataFechamento, n.dataVencimento, n.vinculos, n.chave, n.tabela,
                                          QString::number(r.Codigo())),
                                 {.db = r.Banco()});
            if (!antes.Ok())
                return false;
            const auto vinculados = InteiroSQL(antes[4].trimmed());
            if (!vinculados)
                return false;
            auto dia = [](const QString &t) { return t.trimmed().left(10); };
            if (*vinculados > 0
                && (InteiroSQL(antes[1].trimmed()) != c || dia(antes[2]) != DataISO(f).left(10)
                    || dia(antes[3]) != DataISO(v).left(10))) {
                MsgAviso(QStringLiteral("Este fechamento já possui atendimentos: somente a observação pode ser alterada."));
                r.Foco(n.observacao);
                return false;
            }
        }
        // Inserting runs two checks. An exact match on owner and end-of-day closing is a
        // duplicate, and any closing of the same owner on a later date refuses the new one.
        // Example: with a closing on 31/03, a new one on 31/03 is a duplicate and one on 28/02 is
        // refused as earlier.
        if (r.EstadoEdicao() == RegistroEditavel::Inserindo) {
            const QString fim = TextoSQL(DataHoraISO(RegrasFechamento::FimDoDia(f)));
            bool ok = false;
            const QString iguais = RetornaSql(QStringLiteral("select count(1) from %1 where %2 = %3 and %4 = %5")
                                                  .arg(n.tabela, n.dono, QString::number(*c), n.dataFechamento, fim),
                                              {.db = r.Banco(), .ok = &ok});
            if (!ok)
                return false;
            if (iguais.trimmed() != QLatin1String("0")) {
                MsgAviso(e ? QStringLiteral("Faturamento em duplicidade. Confira empresa e data de fechamento.")
                           : QStringLiteral("Faturamento em duplicidade. Confira médico e data de fechamento."));
                r.Foco(n.dataFechamento);
                return false;
            }
            const QString depois = RetornaSql(QStringLiteral("select count(1) from %1 where %2 = %3 and %4 > %5")
                                                  .arg(n.tabela, n.dono, QString::number(*c), n.dataFechamento, fim),
                                              {.db = r.Banco(), .ok = &ok});
            if (!ok)
                return false;
            if (depois.trimmed() != QLatin1String("0")) {
                MsgAviso(e ? QStringLiteral("Faturamento com data de fechamento anterior a outro faturamento para essa mesma empresa.")
                           : QStringLiteral("Faturamento com data de fechamento anterior a outro faturamento para esse mesmo médico."));
                r.Foco(n.dataFechamento);
                return false;
            }
        }
        return true;
    };
    // Runs after the header is written with its code. It links the candidate attendances, then
    // refreshes the owner's cached name. A failed name read does not fail the save.
    d.depoisDeEscrever = [tipo, n, nomes](RegistroEditavel &r, qint64 codigo) {
        const auto c = codigoDe(r.Valor(n.dono));
        if (!c)
            return false;
        // an edit links with the closing date as stored
        QDateTime fim = r.Valor(n.dataFechamento).toDateTime();
        // A closing at exactly 00:00 is taken as a bare date and widened to the end of that day; a
        // stored value with another time is used as it is.
        if (fim.time() == QTime(0, 0))
            fim = RegrasFechamento::FimDoDia(fim.date());
        if (!Fechamentos::VinculaAtendimentos(tipo, codigo, *c, fim, r.Banco()))
            return false;
        const QString sql = tipo == TipoFechamento::Empresa
                                ? QStringLiteral("select CliNome from Clientes where CliCodigo = %1")
                                : QStringLiteral("select coalesce(ForNomeFantasia, ForNome) from Fornecedores where ForCod = %1");
        bool ok = false;
        const QString nome = RetornaSql(sql.arg(QString::number(*c)), {.db = r.Banco(), .ok = &ok});
        if (ok)
            nomes->insert(*c, nome.trimmed());
        return true;
    };
    // The returned statements release the attendances' closing marks and then delete the closing's
    // link rows.
    d.antesDeExcluir = [tipo](RegistroEditavel &, qint64 codigo) { return Fechamentos::ComandosDesfazer(tipo, codigo); };
    return d;
}

DefinicaoCadastro DefinicaoAtendimentos(TipoFechamento tipo)
{
    const bool e = empresa(tipo);
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Atendimentos");
    d.tela = e ? TextosTelas::FechamentoEmpresa : TextosTelas::FechamentoMedico;
    // the closing's attendances, one row each (with the company's value of its exam rows)
    d.tabela = e ? QStringLiteral("(select L.FECodigo, L.ConsNumero, C.ConsData, P.CliNome, "
                                  "coalesce(sum(CE.ConsExSubTotalEmpresa), 0) Valor from FechamentoEmpresasExames L "
                                  "join Consultas C on C.ConsNumero = L.ConsNumero "
                                  "left join ConsultasExames CE on CE.ConsNumero = L.ConsNumero "
                                  "left join Clientes P on P.CliCodigo = C.ConsPaciente "
                                  "group by L.FECodigo, L.ConsNumero, C.ConsData, P.CliNome) AtendimentosFechamento")
                 : QStringLiteral("(select L.FMCodigo, L.ConsNumero, C.ConsData, P.CliNome from FechamentoMedicosExames L "
                                  "join Consultas C on C.ConsNumero = L.ConsNumero "
                                  "left join Clientes P on P.CliCodigo = C.ConsPaciente) AtendimentosFechamento");
    d.chave = QStringLiteral("ConsNumero");
    // Rows are keyed by the attendance number already stored. No code is generated and no audit
    // columns are written, since the derived table has none.
    d.geraCodigo = false;
    d.auditoria = ColunasAuditoria::Nenhuma();
    d.lista = {
        {QStringLiteral("ConsNumero"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("ConsData"), QStringLiteral("Data"), TipoDado::DataHora},
        {QStringLiteral("CliNome"), QStringLiteral("Paciente"), TipoDado::Texto, 2, 40},
    };
    if (e)
        d.lista << ColunaRegistro(QStringLiteral("Valor"), QStringLiteral("Valor"), TipoDado::Decimal, 2, 12);
    d.colunaBusca = QStringLiteral("ConsNumero");
    // Child rows are filtered by the parent's closing key, and numbering comes from the table.
    d.filho.colunaPai = n.chave;
    d.filho.numeracao = DefinicaoFilho::Numeracao::Tabela;
    // read only: the rows follow the closing's links
    d.filho.paiPermite = [](const RegistroEditavel &) { return false; };
    return d;
}

} // namespace CadastroFechamentos
