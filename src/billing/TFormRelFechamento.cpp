/*
 * Builds the closing statement and the screen that asks for it. MontaEspelho turns a FiltroEspelho
 * into one grouped query with one row per closing and exam type, ordered so that each closing's
 * rows are adjacent. It folds those rows into one Relatorio group per closing, with header lines,
 * one detail line per exam type and footer sums. With "Detalhado" it runs a second query per line
 * for the individual exam rows. TFormRelFechamento collects the owner, period and report type, may
 * be pre-filled from Sessao::AreaTroca, and its Imprimir checks the input, calls MontaEspelho and
 * hands the result to PreparaRelatorio.
 */
#include "TFormRelFechamento.h"
#include "CaixaPeriodo.h"
#include "CampoBusca.h"
#include "Datas.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegrasFechamento.h"
#include "Sessao.h"
#include "TFormFechamento.h"
#include "TFormSel.h"
#include "TFormSelMedicos.h"
#include "TFormSelEmpresa.h"
#include "TFormVisualizacao.h"
#include "Validacoes.h"
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool empresa(TipoFechamento t)
{
    return t == TipoFechamento::Empresa;
}

// The window title; Imprimir also uses it as the report caption and as the key for closing earlier
// previews.
QString caption(TipoFechamento t)
{
    return empresa(t) ? QStringLiteral("Relatório fechamento - Empresa") : QStringLiteral("Relatório fechamento - Médico");
}

// Formats a date for the statement, with the time when hora is set; returns an empty string when
// the value is not a date.
QString data(const QVariant &v, bool hora = false)
{
    QDateTime d = v.toDateTime();
    // A value that does not convert directly is read from its first 19 characters as text in
    // "yyyy-MM-dd HH:mm:ss" form.
    if (!d.isValid())
        d = QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        return QString();
    return d.toString(hora ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QStringLiteral("dd/MM/yyyy"));
}

// "(99)9999-9999"
QString telefone(const QVariant &v)
{
    const QString t = v.toString().trimmed();
    // Only exactly ten digits are masked, as 2 + 4 + 4 digits; any other text, an 11-digit number
    // included, comes back trimmed but unchanged.
    if (t.size() == 10 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return QStringLiteral("(%1)%2-%3").arg(t.left(2), t.mid(2, 4), t.mid(6));
    return t;
}

// An amount of the statement; false (told) when the value read is not an amount.
bool centavos(const QVariant &v, qint64 *c, const QString &tela)
{
    // A null value is an absent amount, as when the left joins found no exam row or no price, and
    // it counts as 0.
    if (v.isNull()) {
        *c = 0;
        return true;
    }
    // Any non-null text that LeCentavos rejects shows an error and makes the caller abandon the
    // whole report; tela plays no part.
    if (RegrasFechamento::LeCentavos(v.toString(), c))
        return true;
    MsgErro(QStringLiteral("Valor inválido no fechamento (\"%1\"). O relatório não foi gerado.").arg(v.toString()));
    Q_UNUSED(tela);
    return false;
}

bool inteiro(const QVariant &v, int *n)
{
    // A null count is 0; a count that InteiroSQL rejects shows an error and aborts the report,
    // like centavos.
    if (v.isNull()) {
        *n = 0;
        return true;
    }
    const auto i = InteiroSQL(v.toString().trimmed());
    if (!i) {
        MsgErro(QStringLiteral("Quantidade inválida no fechamento (\"%1\"). O relatório não foi gerado.").arg(v.toString()));
        return false;
    }
    *n = int(*i);
    return true;
}

QString num(qint64 c)
{
    // Dinheiro gives the amount with its currency prefix, and dropping the first three characters
    // leaves just the number for the grid cells; the footers keep the prefix.
    return RegrasFechamento::Dinheiro(c).mid(3);   // without "R$ "
}

} // namespace

bool MontaEspelho(TipoFechamento tipo, const FiltroEspelho &f, const QSqlDatabase &db, const QString &cap, Relatorio &r)
{
    // The alias has to match the table aliases in the SQL below, because the filter conditions are
    // spliced into its where clause.
    const bool e = empresa(tipo);
    const QString a = e ? QStringLiteral("FE") : QStringLiteral("FM");
    const Fechamentos::Nomes &n = Fechamentos::NomesDe(tipo);
    QString cond;
    // An invalid start or end date adds no condition. The start is compared with >= and the end
    // with <=, each through the boundary timestamp that DataHoraLimite builds.
    if (f.inicio.isValid())
        cond += QStringLiteral("  and (%1.%2 >= '%3')").arg(a, n.dataFechamento, DataHoraLimite(true, true, f.inicio));
    if (f.fim.isValid())
        cond += QStringLiteral("  and (%1.%2 <= '%3')").arg(a, n.dataFechamento, DataHoraLimite(true, false, f.fim));
    if (!f.codigo.trimmed().isEmpty()) {
        // An owner code that InteiroSQL rejects returns false without any message or query.
        const auto c = InteiroSQL(f.codigo.trimmed());
        if (!c)
            return false;
        // The parsed integer is printed again, so only its digits reach the SQL text.
        cond += QStringLiteral("  and %1.%2 = %3").arg(a, n.dono, QString::number(*c));
    }
    QString sql;
    // The left joins keep a closing that has no exam rows, as a single row with a null exam, a
    // count of 0 and a total coalesced to 0. The order by ends with the closing code before the
    // exam name, which keeps each closing's rows together for the grouping loop.
    if (e)
        sql = QStringLiteral(
                  "select FE.FECodigo, FE.CliCodigo, FE.FEDataFechamento, FE.FEDataVencimento, substr(FE.FEObservacao, 1, 5000) FEObservacao, "
                  "FE.Dt_Insert DataFatura, C.CliNome, C.CliCNPJ, C.CliFone, C.CliCelular, CE.TECodigo, TE.TEDescricao, "
                  "count(CE.ConsNumero) Qtde, coalesce(sum(CE.ConsExSubTotalEmpresa), 0) VlrTotal "
                  "from FechamentoEmpresas FE left join Clientes C on C.CliCodigo = FE.CliCodigo "
                  "left join FechamentoEmpresasExames FEE on FEE.FECodigo = FE.FECodigo "
                  "left join ConsultasExames CE on CE.ConsNumero = FEE.ConsNumero "
                  "left join TiposExames TE on TE.TECodigo = CE.TECodigo "
                  "where FE.FECodigo > 0%1 "
                  "group by FE.FECodigo, FE.CliCodigo, FE.FEDataFechamento, FE.FEDataVencimento, substr(FE.FEObservacao, 1, 5000), "
                  "FE.Dt_Insert, C.CliNome, C.CliCNPJ, C.CliFone, C.CliCelular, CE.TECodigo, TE.TEDescricao "
                  "order by C.CliCNPJ, FE.CliCodigo, FE.FECodigo, TE.TEDescricao")
                  .arg(cond);
    else
        // only the exam rows this doctor performed count
        sql = QStringLiteral(
                  "select FM.FMCodigo, FM.ForCod, FM.FMDataFechamento, FM.FMDataVencimento, substr(FM.FMObservacao, 1, 5000) FMObservacao, "
                  "FM.Dt_Insert DataFatura, coalesce(F.ForNomeFantasia, F.ForNome) ForNome, F.ForCPF, F.ForFone, F.ForCelular, "
                  "CE.TECodigo, TE.TEDescricao, count(CE.ConsNumero) Qtde, TPME.TPMCod TemPreco, TPME.TPMEValor, "
                  "TPME.TPMEPacoteQtde, TPME.TPMEPacoteValor "
                  "from FechamentoMedicos FM left join FechamentoMedicosExames FME on FME.FMCodigo = FM.FMCodigo "
                  "left join Fornecedores F on F.ForCod = FM.ForCod "
                  "left join ConsultasExames CE on CE.ConsNumero = FME.ConsNumero and CE.ConsExMedico = FM.ForCod "
                  "left join TiposExames TE on TE.TECodigo = CE.TECodigo "
                  "left join TabPrecoMedico TPM on TPM.ForCod = FM.ForCod and FM.FMDataFechamento >= TPM.TPMDataInicioVigencia "
                  "and FM.FMDataFechamento <= TPM.TPMDataFimVigencia "
                  "left join TabPrecoMedicoExames TPME on TPME.TPMCod = TPM.TPMCod and TPME.TECodigo = CE.TECodigo "
                  "where FM.FMCodigo > 0%1 "
                  "group by FM.FMCodigo, FM.ForCod, FM.FMDataFechamento, FM.FMDataVencimento, substr(FM.FMObservacao, 1, 5000), "
                  "FM.Dt_Insert, F.ForNomeFantasia, F.ForNome, F.ForCPF, F.ForFone, F.ForCelular, CE.TECodigo, TE.TEDescricao, "
                  "TPME.TPMCod, TPME.TPMEValor, TPME.TPMEPacoteQtde, TPME.TPMEPacoteValor "
                  "order by F.ForCPF, FM.ForCod, FM.FMCodigo, TE.TEDescricao")
                  .arg(cond);
    // The doctor query joins only the exam rows whose ConsExMedico is the closing's doctor. It
    // picks the price table whose validity covers the closing date, and TemPreco is null when that
    // table has no price for the exam type.
    QList<QSqlRecord> linhas;
    // On failure r is left as it was.
    if (!ConsultaRelatorio(sql, cap, linhas, db))
        return false;

    // Reset first, so groups from an earlier use of r cannot carry over.
    r = Relatorio();
    r.titulo = e ? QStringLiteral("ESPELHO DO FECHAMENTO - EMPRESA") : QStringLiteral("ESPELHO DO FECHAMENTO - MÉDICO");
    r.cabecalho = Parametros::TituloRelatorios();
    r.colunasPorGrupo = true;
    r.grupoPorPagina = true;
    r.margensMm = QMarginsF(Parametros::MargemEsquerdaRelatorios(), Parametros::MargemSuperiorRelatorios(),
                            Parametros::MargemDireitaRelatorios(), Parametros::MargemInferiorRelatorios());
    // The number of columns has to match the cells built for each detail line: 3 for a company and
    // 8 for a doctor.
    if (e)
        r.colunas = {{QStringLiteral("Exame"), 4}, {QStringLiteral("Quantidade"), 1, Qt::AlignRight},
                     {QStringLiteral("Total"), 1.4, Qt::AlignRight}};
    else
        r.colunas = {{QStringLiteral("Exame"), 2},
                     {QStringLiteral("Pacote Qtde."), 1.4, Qt::AlignRight},
                     {QStringLiteral("Pacote Valor"), 1.3, Qt::AlignRight},
                     {QStringLiteral("Qtde. realizado"), 1.6, Qt::AlignRight},
                     {QStringLiteral("Excedente Qtde."), 1.7, Qt::AlignRight},
                     {QStringLiteral("Valor unt."), 1.1, Qt::AlignRight},
                     {QStringLiteral("Subtotal"), 1.2, Qt::AlignRight},
                     {QStringLiteral("Total"), 1.3, Qt::AlignRight}};
    if (f.detalhado) {
        r.colunasSub = {{QStringLiteral("Data"), 1.3}, {QStringLiteral("Paciente"), 3}, {QStringLiteral("Matrícula"), 1.2}};
        // Only the company sub-lines carry an amount, which makes four cells against the doctor's
        // three.
        if (e)
            r.colunasSub << ColunaRelatorio{QStringLiteral("Valor"), 1, Qt::AlignRight};
    }

    // Totals for the closing being built; they are reset whenever a new closing code starts.
    struct Soma {
        qint64 qtde = 0, pacoteQtde = 0, pacoteValor = 0, realizado = 0, excedente = 0, vlrExcedente = 0, total = 0;
    } soma;
    // Reads soma by reference, so it has to run before soma is reset for the next closing.
    auto rodape = [&]() -> QStringList {
        if (e)
            return {QStringLiteral("Quantidade: %1     Total: %2").arg(QString::number(soma.qtde), RegrasFechamento::Dinheiro(soma.total))};
        return {QStringLiteral("Pacote Qtde.: %1   Pacote Valor: %2   Qtde. realizado: %3")
                    .arg(QString::number(soma.pacoteQtde), RegrasFechamento::Dinheiro(soma.pacoteValor), QString::number(soma.realizado)),
                QStringLiteral("Excedente Qtde.: %1   Excedente Subtotal: %2   Total: %3")
                    .arg(QString::number(soma.excedente), RegrasFechamento::Dinheiro(soma.vlrExcedente),
                         RegrasFechamento::Dinheiro(soma.total))};
    };
    // Codes are filtered to > 0, so -1 never matches and the first row always opens a group.
    qint64 atual = -1;
    for (const QSqlRecord &l : linhas) {
        const qint64 codigo = l.value(n.chave).toLongLong();
        // This relies on the query's ordering; if one closing's rows were not adjacent, it would
        // be split into several groups.
        if (codigo != atual) {
            // Closes the previous closing's group with its footer before the sums are cleared.
            if (!r.grupos.isEmpty())
                r.grupos.last().rodape = rodape();
            soma = Soma();
            atual = codigo;
            Relatorio::Grupo g;
            g.titulo = {
                QStringLiteral(" Dados do fechamento "),
                QStringLiteral("Código : %1    Data : %2    Data fechamento : %3    Data vencimento : %4")
                    .arg(QString::number(codigo), data(l.value(QStringLiteral("DataFatura")), true),
                         data(l.value(n.dataFechamento)), data(l.value(n.dataVencimento))),
                e ? QStringLiteral(" Dados da Empresa ") : QStringLiteral(" Dados do Médico "),
                QStringLiteral("Nome : %1    Telefone : %2    Celular : %3")
                    .arg(l.value(e ? QStringLiteral("CliNome") : QStringLiteral("ForNome")).toString().trimmed(),
                         telefone(l.value(e ? QStringLiteral("CliFone") : QStringLiteral("ForFone"))),
                         telefone(l.value(e ? QStringLiteral("CliCelular") : QStringLiteral("ForCelular")))),
                QStringLiteral("Observações : ") + l.value(n.observacao).toString().simplified(),
            };
            // The group is appended before its details, so r.grupos.last() below always refers to
            // this closing.
            r.grupos << g;
        }
        int qtde = 0;
        if (!inteiro(l.value(QStringLiteral("Qtde")), &qtde))
            return false;
        // On a closing with no exam rows this is empty and the line shows zeros.
        const QString exame = l.value(QStringLiteral("TEDescricao")).toString().trimmed();
        Relatorio::Detalhe d;
        if (e) {
            qint64 total = 0;
            if (!centavos(l.value(QStringLiteral("VlrTotal")), &total, cap))
                return false;
            soma.qtde += qtde;
            soma.total += total;
            d.celulas = {exame, QString::number(qtde), num(total)};
        } else {
            // TemPreco is the price table's code, so a non-null value means the doctor's table
            // prices this exam type.
            const bool temPreco = !l.value(QStringLiteral("TemPreco")).isNull();
            qint64 u = 0, pv = 0;
            int pq = 0;
            if (!centavos(l.value(QStringLiteral("TPMEValor")), &u, cap) || !inteiro(l.value(QStringLiteral("TPMEPacoteQtde")), &pq)
                || !centavos(l.value(QStringLiteral("TPMEPacoteValor")), &pv, cap))
                return false;
            // The computed quantities and amounts feed both this line's eight cells and the
            // closing's footer sums.
            const RegrasFechamento::PagamentoMedico p = RegrasFechamento::CalculaPagamento(qtde, temPreco, u, pq, pv);
            soma.pacoteQtde += p.qtdePacote;
            soma.pacoteValor += p.vlrPacote;
            soma.realizado += p.qtdeRealizado;
            soma.excedente += p.qtdeExcedente;
            soma.vlrExcedente += p.vlrExcedente;
            soma.total += p.vlrTotal;
            d.celulas = {exame, QString::number(p.qtdePacote), num(p.vlrPacote), QString::number(p.qtdeRealizado),
                         QString::number(p.qtdeExcedente), num(p.vlrNormal), num(p.vlrExcedente), num(p.vlrTotal)};
        }
        // A null exam type is a closing with no exam rows, so there is nothing to list under it.
        if (f.detalhado && !l.value(QStringLiteral("TECodigo")).isNull()) {
            const QString tipoExame = QString::number(l.value(QStringLiteral("TECodigo")).toLongLong());
            // The code and exam type are printed from integers, so a prefixed zero only changes
            // the literal's text; for example, code 15 becomes 015, which is still 15. The doctor
            // variant keeps the same ConsExMedico restriction as the main query, so the sub-lines
            // match the counted rows.
            const QString sub =
                e ? QStringLiteral("select C.ConsData, P.CliNome, C.ConsPacienteEmpresaMatricula, CE.ConsExSubTotalEmpresa "
                                   "from ConsultasExames CE join Consultas C on C.ConsNumero = CE.ConsNumero "
                                   "join FechamentoEmpresasExames FEE on FEE.ConsNumero = CE.ConsNumero "
                                   "left join Clientes P on P.CliCodigo = C.ConsPaciente "
                                   "where FEE.FECodigo = 0%1  and CE.TECodigo = 0%2 order by C.ConsData, CE.ConsNumero, CE.ConsExSeq")
                        .arg(QString::number(codigo), tipoExame)
                  : QStringLiteral("select C.ConsData, P.CliNome, C.ConsPacienteEmpresaMatricula "
                                   "from ConsultasExames CE join Consultas C on C.ConsNumero = CE.ConsNumero "
                                   "join FechamentoMedicosExames FME on FME.ConsNumero = CE.ConsNumero "
                                   "join FechamentoMedicos FM on FM.FMCodigo = FME.FMCodigo "
                                   "left join Clientes P on P.CliCodigo = C.ConsPaciente "
                                   "where FME.FMCodigo = 0%1  and CE.TECodigo = 0%2 and CE.ConsExMedico = FM.ForCod "
                                   "order by C.ConsData, CE.ConsNumero, CE.ConsExSeq")
                        .arg(QString::number(codigo), tipoExame);
            // All the rows are read into memory inside this scope, so the query is finished before
            // the rows are formatted and a bad amount can return early.
            QList<QSqlRecord> itens;
            {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!q.exec(sub)) {
                    // A failed sub-query is reported and abandons the whole statement.
                    TrataFalhaSql(db, sub, q.lastError(), cap, true, true);
                    return false;
                }
                while (q.next())
                    itens << q.record();
            }
            // Each exam row becomes one sub-line in the order of the query: date with time,
            // patient, enrolment number and, for a company, the amount.
            for (const QSqlRecord &i : itens) {
                QStringList s{data(i.value(0), true), i.value(1).toString().trimmed(), i.value(2).toString().trimmed()};
                if (e) {
                    qint64 v = 0;
                    if (!centavos(i.value(3), &v, cap))
                        return false;
                    s << num(v);
                }
                d.sub << s;
            }
        }
        r.grupos.last().detalhes << d;
    }
    // The last closing never meets a new code, so its footer is added here.
    if (!r.grupos.isEmpty())
        r.grupos.last().rodape = rodape();
    return true;
}

// --- the screen ---------------------------------------------------------------------------------

TFormRelFechamento::TFormRelFechamento(TipoFechamento t, QWidget *parent, const QSqlDatabase &banco)
    : QWidget(parent), tipo(t), db(banco)
{
    setWindowTitle(caption(t));
    // The widget is deleted when closed, so each menu use builds a new screen.
    setAttribute(Qt::WA_DeleteOnClose);
    const bool e = empresa(t);
    DefinicaoBusca b;
    // The company lookup accepts only clients with CliPFPJ = 'J'; the doctor lookup shows the
    // trade name when there is one and the name otherwise.
    if (e) {
        b.tabela = QStringLiteral("Clientes");
        b.chave = QStringLiteral("CliCodigo");
        b.nome = QStringLiteral("CliNome");
        b.condicao = QStringLiteral("CliPFPJ = 'J'");
        b.mensagem = QStringLiteral("Empresa não cadastrada!");
        b.dialogo = [](const QSqlDatabase &d) { return new TFormSelEmpresa(nullptr, d); };
    } else {
        b.tabela = QStringLiteral("Fornecedores");
        b.chave = QStringLiteral("ForCod");
        b.nome = QStringLiteral("coalesce(ForNomeFantasia, ForNome)");
        b.mensagem = QStringLiteral("Médico não cadastrada!");
        b.dialogo = [](const QSqlDatabase &d) { return new TFormSelMedicos(nullptr, d); };
    }
    b.limpaRecusado = true;
    campo = new CampoBusca(b, this, db);
    campo->Codigo()->setObjectName(QStringLiteral("edCodigo"));
    campo->Codigo()->setFixedWidth(70);
    campo->Botao()->setObjectName(QStringLiteral("btCodigo"));
    campo->Nome()->setObjectName(QStringLiteral("lbNome"));

    // inicio and fim are the period box's own edits, kept so that Filtro and the pre-fill below
    // can reach them.
    periodo = new CaixaPeriodo(QStringLiteral(" Período de fechamento "), this);
    inicio = periodo->Inicio();
    fim = periodo->Fim();

    auto *tipoBox = new QGroupBox(QStringLiteral(" Tipo "), this);
    resumido = new QRadioButton(QStringLiteral("Resumido"), tipoBox);
    resumido->setObjectName(QStringLiteral("rbResumido"));
    // "Resumido" starts checked, so the statement has no sub-lines unless "Detalhado" is chosen.
    resumido->setChecked(true);
    detalhado = new QRadioButton(QStringLiteral("Detalhado"), tipoBox);
    detalhado->setObjectName(QStringLiteral("rbDetalhado"));
    auto *lt = new QHBoxLayout(tipoBox);
    lt->addWidget(resumido);
    lt->addWidget(detalhado);

    imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("btImprimir"));
    sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("btSair"));

    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(new QLabel(e ? QStringLiteral("Empresa") : QStringLiteral("Médico"), this));
    linhaCodigo->addWidget(campo, 1);
    auto *meio = new QHBoxLayout;
    meio->addWidget(periodo, 1);
    meio->addWidget(tipoBox);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(imprimir);
    botoes->addWidget(sair);
    auto *l = new QVBoxLayout(this);
    l->addLayout(linhaCodigo);
    l->addLayout(meio);
    l->addStretch(1);
    l->addLayout(botoes);
    resize(560, 200);

    connect(imprimir, &QPushButton::clicked, this, &TFormRelFechamento::Imprimir);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);

    // handed over by the menu (nothing) or a closing screen (owner and closing date)
    const QVariant codigo = Sessao::AreaTroca(1);
    // Only a non-empty text that InteiroSQL accepts fills the code, and AtualizaNome then shows
    // the matching name.
    if (const auto c = InteiroSQL(codigo.toString().trimmed()); c && !codigo.toString().trimmed().isEmpty()) {
        campo->Codigo()->setText(QString::number(*c));
        campo->AtualizaNome();
    }
    const QDate dataFechamento = Sessao::AreaTroca(2).toDate();
    // A valid date past the bound here fills both ends of the period, so the statement covers that
    // single closing day.
    if (dataFechamento.isValid() && dataFechamento > QDate(1899, 12, 30)) {
        inicio->setText(dataFechamento.toString(QStringLiteral("dd/MM/yyyy")));
        fim->setText(dataFechamento.toString(QStringLiteral("dd/MM/yyyy")));
    }
}

TFormRelFechamento::~TFormRelFechamento() = default;

QLineEdit *TFormRelFechamento::Codigo() const { return campo->Codigo(); }

// A blank code means every owner, and an invalid date sets no limit in MontaEspelho.
FiltroEspelho TFormRelFechamento::Filtro() const
{
    FiltroEspelho f;
    f.codigo = campo->Codigo()->text().trimmed();
    f.inicio = CaixaPeriodo::Data(inicio);
    f.fim = CaixaPeriodo::Data(fim);
    f.detalhado = detalhado->isChecked();
    return f;
}

bool TFormRelFechamento::Imprimir()
{
    // Previews opened earlier from this screen are closed first, so only the new statement stays
    // open.
    FechaVisualizacoes(windowTitle());
    periodo->setFocus();
    // The lookup has to confirm its code before anything is read; a refused code stops printing.
    if (!campo->Confere())
        return false;
    const FiltroEspelho f = Filtro();
    // The order of the dates is checked only when both are valid; for example, a start on day 10
    // and an end on day 5 of the same month gives a warning.
    if (f.inicio.isValid() && f.fim.isValid() && f.fim < f.inicio) {
        MsgAviso(QStringLiteral("Informe o período corretamente."));
        return false;
    }
    Relatorio r;
    if (!MontaEspelho(tipo, f, db, windowTitle(), r))
        return false;
    PreparaRelatorio(r, windowTitle());
    return true;
}

void TFormRelFechamento::closeEvent(QCloseEvent *evento)
{
    // Closing the screen also closes the previews it opened, which are found by the window title.
    FechaVisualizacoes(windowTitle());
    QWidget::closeEvent(evento);
}
