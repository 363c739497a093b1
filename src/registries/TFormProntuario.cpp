/*
 * Shows one patient's medical record read-only: a header with the name, birth date and age, the
 * list of attendances, the chosen attendance's details, and its exams and result files. A result
 * file can be written to a local folder and opened with the desktop's program. AbreProntuario
 * checks the "V" permission, opens the window and calls MostraPaciente. MostraPaciente fills the
 * header and calls carregaAtendimentos, and the current row of the attendances grid then drives
 * atendimentoAtual, which reloads the exams and results for that attendance number. The sort
 * column and direction (ordem, descendente) are shared by OrdenaPor and carregaAtendimentos.
 */
#include "TFormProntuario.h"
#include "ColunaRegistro.h"
#include "Configuracoes.h"
#include "GanchosAcesso.h"
#include "Lancador.h"
#include "Mensagens.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "Prontuario.h"
#include "Relogio.h"
#include "Sessao.h"
#include "Telas.h"
#include "TextosTelas.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

// --- the folder of result files ----------------------------------------------------

namespace {
// Holds the folder set by DefinePastaExames; an empty string means no folder was set and
// PastaExames falls back.
QString &pastaExamesDefinida()
{
    static QString p;
    return p;
}
QString comBarra(QString p)
{
    // Adds a trailing slash so callers can append a file name directly, e.g. "C:/dados" becomes
    // "C:/dados/"; an empty path stays empty.
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}
} // namespace

// Precedence: the folder set by DefinePastaExames, then the "Pastas/Exames" setting, then
// "Exames/" under the application data folder.
QString PastaExames()
{
    if (!pastaExamesDefinida().isEmpty())
        return pastaExamesDefinida();
    const QString chave = QStringLiteral("Pastas/Exames");
    // The key must exist and be non-blank after trimming; a blank value falls through to the
    // default.
    if (Configuracoes::Chaves().contains(chave)) {
        const QString p = Configuracoes::Valor(chave).trimmed();
        if (!p.isEmpty())
            return comBarra(p);
    }
    return comBarra(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)) + QStringLiteral("Exames/");
}

// Passing an empty string clears the folder set here, since comBarra keeps it empty and
// PastaExames treats empty as unset.
void DefinePastaExames(const QString &pasta) { pastaExamesDefinida() = comBarra(pasta); }

TFormProntuario *AbreProntuario(qint64 codigoPaciente)
{
    // Slot 1 of the exchange area holds the patient code even when the permission check below
    // refuses.
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = codigoPaciente;
    // When the permission is refused, no window is opened and nullptr is returned.
    if (!GanchosAcesso::Permite(TextosTelas::Prontuario, QStringLiteral("V")))
        return nullptr;
    auto *tela = AbreTela<TFormProntuario>();
    // When AbreTela gives no window, no patient is shown and nullptr is returned.
    if (tela)
        tela->MostraPaciente(codigoPaciente);
    return tela;
}

// --- the window ---------------------------------------------------------------------

namespace {

QLineEdit *campoLeitura(QWidget *pai, const QString &nome, int largura = 0)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    // Read-only, but it still takes focus on click, so its text can be selected.
    e->setFocusPolicy(Qt::ClickFocus);
    if (largura > 0)
        e->setMaximumWidth(largura);
    return e;
}

QTableView *grade(QWidget *pai, const QString &nome)
{
    // Whole-row single selection with no editing and no row header; rows are the font height plus
    // 6 pixels, and the last column fills the width.
    auto *g = new QTableView(pai);
    g->setObjectName(nome);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setHighlightSections(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Shows only the named columns of the model, in the model's order.
void mostraSo(QTableView *g, const ModeloRegistros *m, const QStringList &visiveis)
{
    // Column names are matched without case; every column not named is hidden but kept in the
    // model.
    for (int c = 0; c < m->columnCount(); ++c)
        g->setColumnHidden(c, !visiveis.contains(m->NomeColuna(c), Qt::CaseInsensitive));
}

// Whole years: days since birth divided by 365.25, truncated.
int idadeEmAnos(const QDate &nascimento, const QDate &hoje)
{
    // An invalid birth date gives age 0.
    if (!nascimento.isValid())
        return 0;
    // For example, 8764 days divided by 365.25 gives 23.99, so the age is 23 until the birthday is
    // reached. A birth date after today gives a negative age, e.g. -1 day floors to -1.
    return static_cast<int>(std::floor(nascimento.daysTo(hoje) / 365.25));
}

} // namespace

TFormProntuario::TFormProntuario(QWidget *parent, const QSqlDatabase &db) : QWidget(parent), db(db)
{
    setObjectName(QStringLiteral("FormProntuario"));
    setWindowTitle(QStringLiteral("Prontuário médico"));
    // The window is deleted when closed, so any pointer kept from AbreProntuario goes stale then.
    setAttribute(Qt::WA_DeleteOnClose);

    // Header: the patient.
    auto *cabecalho = new QGroupBox(this);
    cabecalho->setObjectName(QStringLiteral("Cabecalho"));
    nome = campoLeitura(cabecalho, QStringLiteral("NomePaciente"));
    nascimento = campoLeitura(cabecalho, QStringLiteral("CliNascimento"), 100);
    idade = campoLeitura(cabecalho, QStringLiteral("IdadePaciente"), 50);
    auto *lc = new QHBoxLayout(cabecalho);
    lc->addWidget(new QLabel(QStringLiteral("Paciente"), cabecalho));
    lc->addWidget(nome, 1);
    lc->addSpacing(12);
    lc->addWidget(new QLabel(QStringLiteral("Data de nascimento"), cabecalho));
    lc->addWidget(nascimento);
    lc->addSpacing(12);
    lc->addWidget(new QLabel(QStringLiteral("Idade"), cabecalho));
    lc->addWidget(idade);

    // Left: the attendances.
    atendimentos = new ModeloRegistros(this);
    // ConsDescricao has no caption because it only feeds the middle panel; mostraSo hides it in
    // the grid.
    atendimentos->DefineColunas({{QStringLiteral("ConsNumero"), QStringLiteral("Código"), TipoDado::Inteiro},
                                 {QStringLiteral("ConsData"), QStringLiteral("Data"), TipoDado::DataHora},
                                 {QStringLiteral("ConsTipo"), QStringLiteral("Tipo"), TipoDado::Texto},
                                 {QStringLiteral("ConsDescricao"), QString(), TipoDado::Memo},
                                 {QStringLiteral("NomeMedico"), QStringLiteral("Médico"), TipoDado::Texto}});
    gradeAtendimentos = grade(this, QStringLiteral("GradeConsultas"));
    gradeAtendimentos->setModel(atendimentos);
    gradeAtendimentos->horizontalHeader()->setSectionsClickable(true);
    gradeAtendimentos->setMinimumWidth(230);
    gradeAtendimentos->setMaximumWidth(260);
    connect(gradeAtendimentos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int secao) { OrdenaPor(atendimentos->NomeColuna(secao)); });
    connect(gradeAtendimentos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { atendimentoAtual(); });

    // Middle: the attendance.
    grupoAtendimento = new QGroupBox(QStringLiteral(" CONSULTA "), this);
    grupoAtendimento->setObjectName(QStringLiteral("GrupoConsulta"));
    numero = campoLeitura(grupoAtendimento, QStringLiteral("ConsNumero"), 90);
    medico = campoLeitura(grupoAtendimento, QStringLiteral("NomeMedico"));
    rotuloMedico = new QLabel(QStringLiteral("Médico"), grupoAtendimento);
    rotuloMedico->setObjectName(QStringLiteral("RotuloMedico"));
    rotuloDescricao = new QLabel(QStringLiteral("Descrição da consulta"), grupoAtendimento);
    rotuloDescricao->setObjectName(QStringLiteral("RotuloDescricao"));
    descricao = new QPlainTextEdit(grupoAtendimento);
    descricao->setObjectName(QStringLiteral("ConsDescricao"));
    descricao->setReadOnly(true);
    auto *la = new QGridLayout(grupoAtendimento);
    la->addWidget(new QLabel(QStringLiteral("Código"), grupoAtendimento), 0, 0);
    la->addWidget(numero, 1, 0);
    la->addWidget(rotuloMedico, 0, 1);
    la->addWidget(medico, 1, 1);
    la->addWidget(rotuloDescricao, 2, 0, 1, 2);
    la->addWidget(descricao, 3, 0, 1, 2);
    la->setColumnStretch(1, 1);
    la->setRowStretch(3, 1);

    // Right: exams and their result files.
    exames = new ModeloRegistros(this);
    exames->DefineColunas({{QStringLiteral("ConsExSeq"), QStringLiteral("Seq."), TipoDado::Inteiro},
                           {QStringLiteral("Exame"), QStringLiteral("Exame"), TipoDado::Texto},
                           {QStringLiteral("NomeMedico"), QStringLiteral("Médico"), TipoDado::Texto}});
    grupoExames = new QGroupBox(QStringLiteral(" Exames solicitados "), this);
    grupoExames->setObjectName(QStringLiteral("GrupoExames"));
    gradeExames = grade(grupoExames, QStringLiteral("GradeExames"));
    gradeExames->setModel(exames);
    (new QVBoxLayout(grupoExames))->addWidget(gradeExames);

    resultados = new ModeloRegistros(this);
    resultados->DefineColunas({{QStringLiteral("ConsAnSeq"), QStringLiteral("Seq."), TipoDado::Inteiro},
                               {QStringLiteral("Exame"), QStringLiteral("Exame"), TipoDado::Texto},
                               {QStringLiteral("ConsAnArquivoNome"), QStringLiteral("Resultado"), TipoDado::Texto}});
    auto *grupoResultados = new QGroupBox(QStringLiteral(" Resultados dos exames "), this);
    grupoResultados->setObjectName(QStringLiteral("GrupoResultados"));
    gradeResultados = grade(grupoResultados, QStringLiteral("GradeResultados"));
    gradeResultados->setModel(resultados);
    abrirAnexo = new QPushButton(QStringLiteral("Abrir anexo"), grupoResultados);
    abrirAnexo->setObjectName(QStringLiteral("BotaoAbrirAnexo"));
    // Stays disabled until atendimentoAtual finds at least one result file.
    abrirAnexo->setEnabled(false);
    connect(abrirAnexo, &QPushButton::clicked, this, [this] { AbreAnexo(); });
    // A double click does the same as the button; the result of AbreAnexo is not used here.
    connect(gradeResultados, &QTableView::doubleClicked, this, [this] { AbreAnexo(); });
    auto *lr = new QVBoxLayout(grupoResultados);
    lr->addWidget(gradeResultados, 1);
    auto *lb = new QHBoxLayout;
    lb->addStretch(1);
    lb->addWidget(abrirAnexo);
    lr->addLayout(lb);

    auto *direita = new QVBoxLayout;
    direita->addWidget(grupoExames, 1);
    direita->addWidget(grupoResultados, 1);
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(gradeAtendimentos);
    corpo->addWidget(grupoAtendimento, 3);
    corpo->addLayout(direita, 3);
    auto *l = new QVBoxLayout(this);
    l->addWidget(cabecalho);
    l->addLayout(corpo, 1);
    resize(900, 520);
}

void TFormProntuario::MostraPaciente(qint64 codigoPaciente)
{
    // Each new patient starts sorted by date, ascending.
    paciente = codigoPaciente;
    ordem = QStringLiteral("ConsData");
    descendente = false;

    // The header comes from the patient row, so a patient without attendances is named too.
    nome->clear();
    nascimento->clear();
    idade->clear();
    // The code is a number, so it is concatenated into the SQL as digits.
    const QString sql = QStringLiteral("select CliNome, CliNascimento from Clientes where CliCodigo = ") +
                        QString::number(paciente);
    QSqlQuery q(db);
    if (!q.exec(sql))
        TrataFalhaSql(db, sql, q.lastError(), objectName(), true, true);
    else if (q.next()) {
        nome->setText(q.value(0).toString());
        // The value is normalized to a date first; a null or invalid value leaves the birth date
        // and the age blank.
        const QDate nasc = ColunaRegistro::Normaliza(q.value(1), TipoDado::Data).toDateTime().date();
        if (nasc.isValid()) {
            nascimento->setText(nasc.toString(QStringLiteral("dd/MM/yyyy")));
            idade->setText(QString::number(idadeEmAnos(nasc, Relogio::Hoje())));
        }
    }
    // Releases the result set before the queries of carregaAtendimentos run on the same
    // connection.
    q.finish();
    // Puts the cursor at the start so a long name shows its beginning.
    nome->setCursorPosition(0);
    carregaAtendimentos();
}

void TFormProntuario::carregaAtendimentos(qint64 manterNumero)
{
    // Attendances whose doctor code names a missing row are not listed; an exam
    // attendance without a requesting doctor is. A new attendance still under its
    // temporary number (below 1) is not an attendance yet.
    const QString sql =
        QStringLiteral("select C.ConsNumero, C.ConsData, "
                       "case C.ConsTipo when 'C' then 'Consulta' when 'E' then 'Exame' else '' end as ConsTipo, "
                       "C.ConsDescricao, M.ForNome as NomeMedico "
                       "from Consultas C "
                       "inner join Clientes P on P.CliCodigo = C.ConsPaciente "
                       "left join Fornecedores M on M.ForCod = C.ConsMedico "
                       "where (C.ConsMedico is null or M.ForCod is not null) and C.ConsNumero > 0 "
                       "and C.ConsPaciente = ") +
        QString::number(paciente) + QStringLiteral(" order by ") + ordem +
        (descendente ? QStringLiteral(" desc") : QString()) + QStringLiteral(", C.ConsNumero") +
        (descendente ? QStringLiteral(" desc") : QString());
    // The secondary key follows the same direction, e.g. sorting by date descending gives "order
    // by ConsData desc, C.ConsNumero desc".
    atendimentos->Abre(db, sql, objectName());
    atendimentos->CarregaTudo();
    // Only the date and the type are visible; the number, description and doctor stay in the model
    // for the middle panel.
    mostraSo(gradeAtendimentos, atendimentos, {QStringLiteral("ConsData"), QStringLiteral("ConsTipo")});
    gradeAtendimentos->resizeColumnsToContents();
    gradeAtendimentos->horizontalHeader()->setSortIndicatorShown(true);
    // When the sort column is not in the model (negative index), the indicator is left as it was.
    const int secaoOrdem = atendimentos->Coluna(ordem);
    if (secaoOrdem >= 0)
        gradeAtendimentos->horizontalHeader()->setSortIndicator(secaoOrdem,
                                                              descendente ? Qt::DescendingOrder : Qt::AscendingOrder);

    // The first row is chosen by default. When manterNumero is not negative and matches a row's
    // ConsNumero, that row is chosen instead; an empty list chooses none.
    int linha = atendimentos->rowCount() > 0 ? 0 : -1;
    const int colNumero = atendimentos->Coluna(QStringLiteral("ConsNumero"));
    for (int i = 0; manterNumero >= 0 && i < atendimentos->rowCount(); ++i)
        if (atendimentos->Valor(i, colNumero).toLongLong() == manterNumero)
            linha = i;
    if (linha >= 0)
        gradeAtendimentos->setCurrentIndex(atendimentos->index(linha, atendimentos->Coluna(QStringLiteral("ConsData"))));
    // Called directly so the panel and the grids are refreshed even when no row is chosen and no
    // currentRowChanged signal arrives.
    atendimentoAtual();
}

void TFormProntuario::OrdenaPor(const QString &coluna)
{
    QString c;
    // Only the date and the type can be sorted; a click on any other header returns without
    // reloading.
    if (coluna.compare(QStringLiteral("ConsData"), Qt::CaseInsensitive) == 0)
        c = QStringLiteral("ConsData");
    else if (coluna.compare(QStringLiteral("ConsTipo"), Qt::CaseInsensitive) == 0)
        c = QStringLiteral("ConsTipo");
    else
        return;
    // A second click on the same column flips the direction, while a different column starts
    // ascending. For example, date ascending, then a date click gives date descending, then a type
    // click gives type ascending.
    descendente = (c == ordem) ? !descendente : false;
    ordem = c;
    // Passes the current number so the same attendance stays selected after the reorder.
    carregaAtendimentos(numeroAtual());
}

qint64 TFormProntuario::numeroAtual() const
{
    // Returns -1 when there is no current row, or when that row is past the model's rows.
    const int linha = gradeAtendimentos->currentIndex().row();
    if (linha < 0 || linha >= atendimentos->rowCount())
        return -1;
    return atendimentos->Valor(linha, atendimentos->Coluna(QStringLiteral("ConsNumero"))).toLongLong();
}

void TFormProntuario::atendimentoAtual()
{
    const int linha = gradeAtendimentos->currentIndex().row();
    const bool tem = linha >= 0 && linha < atendimentos->rowCount();
    // When there is no row, cons is -1, and that value goes into the exam and result queries
    // below.
    const qint64 cons = numeroAtual();
    // The type is compared with the text the attendance query produces from 'E', not with the
    // stored code.
    const bool exame =
        tem && atendimentos->Valor(linha, atendimentos->Coluna(QStringLiteral("ConsTipo"))).toString() ==
                   QLatin1String("Exame");

    // The captions switch between consultation and exam wording, so a performed exam reads "Exames
    // realizados" and its doctor reads "Médico solicitante".
    grupoAtendimento->setTitle(exame ? QStringLiteral(" EXAME ") : QStringLiteral(" CONSULTA "));
    grupoExames->setTitle(exame ? QStringLiteral(" Exames realizados ") : QStringLiteral(" Exames solicitados "));
    rotuloMedico->setText(exame ? QStringLiteral("Médico solicitante") : QStringLiteral("Médico"));
    rotuloDescricao->setText(exame ? QStringLiteral("Observação") : QStringLiteral("Descrição da consulta"));
    numero->setText(tem ? QString::number(cons) : QString());
    medico->setText(tem ? atendimentos->Valor(linha, atendimentos->Coluna(QStringLiteral("NomeMedico"))).toString()
                        : QString());
    medico->setCursorPosition(0);
    descricao->setPlainText(
        tem ? atendimentos->Valor(linha, atendimentos->Coluna(QStringLiteral("ConsDescricao"))).toString() : QString());

    // Exams whose doctor code names a missing row are not listed; the exams a
    // consultation requested (no performing doctor) are.
    const QString cod = QString::number(cons);
    exames->Abre(db,
                 QStringLiteral("select E.ConsExSeq, T.TEDescricao as Exame, M.ForNome as NomeMedico "
                                "from ConsultasExames E "
                                "inner join TiposExames T on T.TECodigo = E.TECodigo "
                                "left join Fornecedores M on M.ForCod = E.ConsExMedico "
                                "where (E.ConsExMedico is null or M.ForCod is not null) and E.ConsNumero = ") +
                     cod + QStringLiteral(" order by E.ConsExSeq"),
                 objectName());
    exames->CarregaTudo();
    resultados->Abre(db,
                     QStringLiteral("select A.ConsAnSeq, T.TEDescricao as Exame, A.ConsAnArquivoNome "
                                    "from ConsultasAnexos A "
                                    "inner join TiposExames T on T.TECodigo = A.TECodigo "
                                    "where A.ConsNumero = ") +
                         cod + QStringLiteral(" order by A.ConsAnSeq"),
                     objectName());
    resultados->CarregaTudo();
    // The first row of each grid is made current, so AbreAnexo has a row to read without a click.
    for (QTableView *g : {gradeExames, gradeResultados}) {
        g->resizeColumnsToContents();
        if (g->model()->rowCount() > 0)
            g->setCurrentIndex(g->model()->index(0, 0));
    }
    // The button follows whether this attendance has any result file.
    abrirAnexo->setEnabled(resultados->rowCount() > 0);
}

bool TFormProntuario::AbreAnexo()
{
    // With no results, it returns false without a message.
    if (resultados->rowCount() == 0)
        return false;
    int linha = gradeResultados->currentIndex().row();
    // Without a valid current row, the first result is used.
    if (linha < 0 || linha >= resultados->rowCount())
        linha = 0;
    const qint64 seq = resultados->Valor(linha, resultados->Coluna(QStringLiteral("ConsAnSeq"))).toLongLong();

    const QString pasta = PastaExames();
    // The result of mkpath is not used; the isDir check below decides whether the folder is there.
    QDir().mkpath(pasta);
    if (!QFileInfo(pasta).isDir()) {
        QString texto = QStringLiteral("Não foi possível criar a pasta Exames para armazenamento temporário desses "
                                       "arquivos.") +
                        QuebraLinha() + QStringLiteral("Entre em contato com o nosso suporte.");
        // Each non-blank support setting is appended on its own line; blank ones are skipped.
        for (const char *chave : {"Contato/Telefone1", "Contato/Telefone2", "Enderecos/EmailSuporte"}) {
            const QString linhaSuporte = Configuracoes::Valor(QString::fromLatin1(chave)).trimmed();
            if (!linhaSuporte.isEmpty())
                texto += QuebraLinha() + linhaSuporte;
        }
        MsgAviso(texto);
        return false;
    }

    const QString falha = QStringLiteral("Não foi possível abrir o arquivo.");
    // The file is read by the current attendance number and the chosen sequence, not from the
    // grid's cached values.
    const QString sql = QStringLiteral("select ConsAnArquivoNome, ConsAnArquivo from ConsultasAnexos where ConsNumero = ") +
                        QString::number(numeroAtual()) + QStringLiteral("  and ConsAnSeq  = ") + QString::number(seq);
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        // After the SQL failure is handled, a generic message is still shown.
        TrataFalhaSql(db, sql, q.lastError(), objectName(), true, false);
        MsgAviso(falha);
        return false;
    }
    if (!q.next()) {
        MsgAviso(falha);
        return false;
    }
    // Only the file's own name: a stored name never points outside the folder.
    QString arquivoNome = q.value(0).toString().trimmed();
    // Backslashes are turned into slashes so QFileInfo splits Windows-style paths on any platform.
    // For example, "C:\laudos\..\raio.pdf" becomes "raio.pdf".
    arquivoNome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    arquivoNome = QFileInfo(arquivoNome).fileName();
    const QByteArray bytes = q.value(1).toByteArray();
    q.finish();
    // A stored name ending in a separator gives an empty file name and is refused, like "..".
    if (arquivoNome.isEmpty() || arquivoNome == QLatin1String("..")) {
        MsgAviso(falha);
        return false;
    }
    const QString caminho = pasta + arquivoNome;
    QFile arquivo(caminho);
    // Any file of the same name in the folder is overwritten. A short write counts as a failure,
    // just as a failed open does.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(bytes) != bytes.size()) {
        MsgAviso(falha);
        return false;
    }
    // The file is closed, so its bytes are flushed, before the desktop program is asked to open
    // it.
    arquivo.close();
    // The desktop's program for that type; this window goes on working meanwhile.
    if (!LancadorAtual()->AbreUrl(QUrl::fromLocalFile(caminho))) {
        MsgAviso(falha);
        return false;
    }
    return true;
}
