/*
 * Implements the attendance screen, which works either as an exam screen (letter "E") or as a
 * consultation screen ("C"); both kinds are stored in the Consultas table. Definicao builds the
 * record description. Its callbacks reach the live screen through a shared Estado, whose tela
 * pointer the constructor sets and the destructor clears. The screen lays out its own fields and
 * adds two child grids, exams (ConsultasExames) and result files (ConsultasAnexos), which are
 * numbered within the attendance and saved with it. Signals from the record and from the exam grid
 * refresh the age, company name, billing layout, totals and discount authorisation shown on
 * screen.
 */
#include "CadastroAtendimentosEstado.h"
#include "BuscasAtendimento.h"
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "GanchosAcesso.h"
#include "GradeRegistros.h"
#include "Mensagens.h"
#include "ModeloRegistros.h"
#include "PaginaFilha.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TFrameDBToolBar.h"
#include "Telas.h"
#include "TextosTelas.h"
#include "Validacoes.h"
#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace T = TextosTelas;
using namespace RegrasAtendimento;

// This is static and runs inside the base-class initialiser, before the screen exists, so no
// callback here can capture this. They capture estado instead and reach the screen through
// estado->tela once the constructor has set it.
DefinicaoCadastro TFormAtendimento::Definicao(Tipo tipo, const std::shared_ptr<Estado> &estado)
{
    using C = CampoCadastro;
    const bool ex = tipo == Tipo::Exame;
    // The letter is stored in ConsTipo to tell the two kinds apart in the shared table. It is also
    // passed to the list origin, the patient lookup, the same-day check and the agenda return.
    const QString letra = ex ? QStringLiteral("E") : QStringLiteral("C");
    DefinicaoCadastro d;
    d.titulo = ex ? QStringLiteral("Exames") : QStringLiteral("Consultas");
    d.tela = ex ? T::Exames : T::Consultas;
    d.tabela = QStringLiteral("Consultas");
    d.chave = cNumero;
    d.codigoTemporario = true;
    d.tamanho = QSize(1060, 620);
    // the doctor is held while the attendance is written: a deletion of that doctor
    // waits for it, then sees it and is refused
    d.referidos = {{cMedico, QStringLiteral("Fornecedores"), QStringLiteral("ForCod"), QStringLiteral("Médico não cadastrado.")}};
    d.origemLista = OrigemLista(letra);
    d.lista = {{cNumero, QStringLiteral("Número"), TipoDado::Inteiro},
               {cData, QStringLiteral("Data"), TipoDado::DataHora, 2, 18},
               {QStringLiteral("Medico"), ex ? QStringLiteral("Médico solicitante") : QStringLiteral("Médico"),
                TipoDado::Texto, 2, 30},
               {QStringLiteral("Paciente"), QStringLiteral("Paciente"), TipoDado::Texto, 2, 34},
               {QStringLiteral("Empresa"), QStringLiteral("Empresa"), TipoDado::Texto, 2, 30}};
    d.colunaBusca = QStringLiteral("Paciente");
    d.campos = {C::Codigo(cNumero, QStringLiteral("Código")),
                C::DataHora(cData, QStringLiteral("Data e hora")).SomenteLeitura(),
                C::Busca(cMedico, ex ? QStringLiteral("Médico solicitante") : QStringLiteral("Médico"),
                         BuscasAtendimento::Medico()),
                C::Busca(cPaciente, QStringLiteral("Paciente"), BuscasAtendimento::Paciente()),
                C::Data(cNasc, QStringLiteral("Nascimento")).SomenteLeitura(),
                C::Data(cUltima, ex ? QStringLiteral("Último exame") : QStringLiteral("Última consulta")).SomenteLeitura(),
                C::Texto(cMatricula, QStringLiteral("Matrícula"), 20).SomenteLeitura(),
                C::Memo(cDescricao, ex ? QStringLiteral("Observação") : QStringLiteral("Descrição da consulta"))};
    d.disposicaoPropria = true;
    // Every new record gets ConsTipo set to this screen's letter.
    d.padroes = {{QStringLiteral("ConsTipo"), letra}};
    // A new record takes the current clock time. The date field is read-only, so only the date and
    // time boxes that montaTela adds can change that time later.
    d.aoIncluir = [](RegistroEditavel &r) { r.DefineValor(cData, Relogio::Agora()); };
    // Only consultations require a doctor. An exam may be saved without one, and then
    // validaGravacao skips its same-day check.
    if (!ex)
        d.validacoes << ValidacaoCadastro::Obrigatorio(cMedico, QStringLiteral("Médico não informado."));
    d.validacoes << ValidacaoCadastro::Obrigatorio(cPaciente, QStringLiteral("Paciente não informado."));
    // The call goes through estado because this screen does not yet exist while Definicao is
    // running.
    d.validaGravacao = [estado](RegistroEditavel &r) { return estado->tela->validaGravacao(r); };
    d.aoSairDoCampo = [estado, letra, ex](RegistroEditavel &r, const QString &coluna) {
        // Only leaving the patient field reloads the patient-derived fields; leaving any other
        // field does nothing here.
        if (coluna != cPaciente)
            return;
        auto limpa = [&r] {
            for (const QString &c : {cNasc, cUltima, cEmpresa, cMatricula})
                r.DefineValor(c, QVariant());
        };
        // When the patient field holds no readable code, the derived fields are simply cleared and
        // no lookup runs.
        const auto paciente = LeCodigo(r.Valor(cPaciente));
        if (!paciente) {
            limpa();
        } else {
            const auto p = LePaciente(r.Banco(), *paciente, letra, r.Codigo(), r.Valor(cData).toDateTime(),
                                      estado->tela->objectName());
            // When LePaciente gives nothing, the function returns before anything is cleared, so
            // the earlier values stay and no display is recalculated.
            if (!p)
                return;
            limpa();
            // A code that matches no patient leaves the fields cleared. Each value is written only
            // when it is present.
            if (p->existe) {
                if (p->nascimento.isValid())
                    r.DefineValor(cNasc, p->nascimento);
                if (p->ultimoAtendimento.isValid())
                    r.DefineValor(cUltima, p->ultimoAtendimento);
                if (p->empresa)
                    r.DefineValor(cEmpresa, *p->empresa);
                if (!p->matricula.trimmed().isEmpty())
                    r.DefineValor(cMatricula, p->matricula);
                // Only exams copy the patient's billing mode; aplicaCobranca reads it just below.
                if (ex && !p->formaCobranca.isEmpty())
                    r.DefineValor(cCobranca, p->formaCobranca);
            }
        }
        estado->tela->mostraCalculados();
        estado->tela->aplicaCobranca();
    };
    // the appointment that produced the attendance is given back in the delete's unit
    d.antesDeExcluir = [letra](RegistroEditavel &r, qint64 numero) {
        return DevolveAgenda(r.Banco(), letra, numero, Sessao::SessaoCodUsuario);
    };
    return d;
}

// Delegates to the other constructor so that the Estado exists first. Definicao, running in the
// base initialiser, and this screen then share the same object.
TFormAtendimento::TFormAtendimento(Tipo t, QWidget *parent, const QSqlDatabase &db)
    : TFormAtendimento(t, std::make_shared<Estado>(), parent, db)
{
}

TFormAtendimento::TFormAtendimento(Tipo t, std::shared_ptr<Estado> e, QWidget *parent, const QSqlDatabase &db)
    : TFormCadastro(Definicao(t, e), parent, db), tipo(t), estado(std::move(e))
{
    estado->tela = this;
    estado->db = db;
    // The exam-type and doctor names are loaded once here. The child grids' name columns, built in
    // montaTela, read them from this shared cache.
    estado->nomes.Carrega(estado->db);
    // montaTela has to come after tela, db and nomes are set, because the child definitions it
    // builds read estado.
    montaTela();
    // an exam attendance screen opened with a number in slot 1 searches by number
    if (tipo == Tipo::Exame) {
        // Slot 1 of the session's exchange area may carry an attendance number; trimmed, " 123 "
        // becomes "123". A search runs only if InteiroSQL accepts the text.
        const QString n = Sessao::AreaTroca(1).toString().trimmed();
        if (!n.isEmpty() && InteiroSQL(n)) {
            buscaPorNumero(n);
        }
        // The area is cleared whether or not it held a number, so a stale value cannot reach the
        // next screen that opens.
        Sessao::LimpaAreaTroca();
    }
}

TFormAtendimento::~TFormAtendimento()
{
    // Clears the back pointer so that estado, which callbacks may still hold, no longer refers to
    // this destroyed screen.
    estado->tela = nullptr;
}

bool TFormAtendimento::parentEmEdicao() const
{
    // True only while the attendance itself is being inserted or changed, not while it is just
    // being browsed.
    const int e = Registro()->EstadoEdicao();
    return e == RegistroEditavel::Inserindo || e == RegistroEditavel::Editando;
}

// Unlike Definicao, this runs on a screen that is already built, so aoSairDoCampo may capture
// this. The name columns capture est, a copy of the shared pointer.
DefinicaoCadastro TFormAtendimento::definicaoExames()
{
    const bool ex = tipo == Tipo::Exame;
    auto est = estado;
    DefinicaoCadastro d;
    // The child uses the parent's title and permission screen.
    d.titulo = Registro()->Definicao().titulo;
    d.tela = Registro()->Definicao().tela;
    d.tabela = QStringLiteral("ConsultasExames");
    d.chave = QStringLiteral("ConsExSeq");
    d.referidos = {{QStringLiteral("ConsExMedico"), QStringLiteral("Fornecedores"), QStringLiteral("ForCod"),
                    QStringLiteral("Médico não cadastrado.")}};
    // Rows link to the attendance through its number. They are numbered within it and written by
    // the attendance's own save.
    d.filho.colunaPai = cNumero;
    d.filho.numeracao = DefinicaoFilho::Numeracao::NoPai;
    d.filho.gravacao = DefinicaoFilho::Gravacao::ComPai;
    // The exam name is not a stored column; each row looks its TECodigo up in the shared name
    // cache.
    d.lista = {{QStringLiteral("ConsExSeq"), QStringLiteral("Seq."), TipoDado::Inteiro},
               {QStringLiteral("Exame"), QStringLiteral("Exame"), TipoDado::Texto, 2, 30,
                [est](const QSqlRecord &r) -> QVariant { return est->nomes.TipoExame(r.value(QStringLiteral("TECodigo"))); }}};
    // Only exams show each row's doctor, discount and subtotal, and only exams let the user edit
    // the last two.
    if (ex) {
        d.lista << ColunaRegistro(QStringLiteral("Medico"), QStringLiteral("Médico"), TipoDado::Texto, 2, 22,
                                  [est](const QSqlRecord &r) -> QVariant {
                                      return est->nomes.Medico(r.value(QStringLiteral("ConsExMedico")));
                                  })
                << ColunaRegistro(cDesconto, QStringLiteral("Desconto"), TipoDado::Decimal, 2, 9)
                << ColunaRegistro(cSubtotal, QStringLiteral("Subtotal"), TipoDado::Decimal, 2, 9);
        d.campos = {CampoCadastro::Decimal(cDesconto, QStringLiteral("Desconto")),
                    CampoCadastro::Decimal(cSubtotal, QStringLiteral("Subtotal"))};
        d.linhas = {{cDesconto, cSubtotal}};
        d.aoSairDoCampo = [this](RegistroEditavel &r, const QString &coluna) { alteraDesconto(r, coluna); };
    }
    // Describes the row by its exam type name, e.g. "Exame : " followed by that name.
    d.detalheExclusao = [est](const RegistroEditavel &r) {
        return QStringLiteral("Exame : ") + est->nomes.TipoExame(r.Valor(QStringLiteral("TECodigo")));
    };
    // the exam's result files go with it, in the delete's unit
    d.antesDeExcluir = [](RegistroEditavel &r, qint64) {
        // Removes the result files stored under this attendance number and exam type.
        return ExcluiAnexos(r.Valor(cNumero), r.Valor(QStringLiteral("TECodigo")));
    };
    return d;
}

DefinicaoCadastro TFormAtendimento::definicaoResultados()
{
    auto est = estado;
    DefinicaoCadastro d;
    d.titulo = Registro()->Definicao().titulo;
    // Results have their own permission screens, one for exams and one for consultations.
    d.tela = tipo == Tipo::Exame ? T::ExamesResultados : T::ConsultasResultados;
    d.tabela = QStringLiteral("ConsultasAnexos");
    d.chave = QStringLiteral("ConsAnSeq");
    d.filho.colunaPai = cNumero;
    d.filho.numeracao = DefinicaoFilho::Numeracao::NoPai;
    d.filho.gravacao = DefinicaoFilho::Gravacao::ComPai;
    d.lista = {{QStringLiteral("Exame"), QStringLiteral("Exame"), TipoDado::Texto, 2, 24,
                [est](const QSqlRecord &r) -> QVariant { return est->nomes.TipoExame(r.value(QStringLiteral("TECodigo"))); }},
               {QStringLiteral("ConsAnArquivoNome"), QStringLiteral("Resultado"), TipoDado::Texto, 2, 30}};
    d.detalheExclusao = [est](const RegistroEditavel &r) {
        return QStringLiteral("Exame : ") + est->nomes.TipoExame(r.Valor(QStringLiteral("TECodigo"))) + QuebraLinha()
               + QStringLiteral("Resultado : ") + r.Texto(QStringLiteral("ConsAnArquivoNome"));
    };
    return d;
}

void TFormAtendimento::montaTela()
{
    const bool ex = tipo == Tipo::Exame;
    QWidget *painel = PainelCampos();
    auto *h = new QHBoxLayout(painel);
    auto *esquerda = new QWidget(painel);
    auto *g = new QGridLayout(esquerda);
    g->setContentsMargins(0, 0, 0, 0);
    int linha = 0;
    // poe puts a field's label, when it has one, in column col, and the field's container one
    // column to the right, spanning vao columns.
    auto poe = [&](const QString &c, int col = 0, int vao = 1) {
        if (QLabel *l = RotuloCampo(c))
            g->addWidget(l, linha, col, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(ConteinerCampo(c), linha, col + 1, 1, vao);
    };
    // rotulo is for widgets that are not fields of the definition; setBuddy ties the label to its
    // widget.
    auto rotulo = [&](const QString &texto, QWidget *w, int col) {
        auto *l = new QLabel(texto, esquerda);
        l->setBuddy(w);
        g->addWidget(l, linha, col, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(w, linha, col + 1);
    };
    poe(cNumero);
    ++linha;
    poe(cData);
    // the date and time boxes shown in its place to users with the right
    linhaDataHora = new QWidget(esquerda);
    auto *dh = new QHBoxLayout(linhaDataHora);
    dh->setContentsMargins(0, 0, 0, 0);
    caixaData = new QLineEdit(linhaDataHora);
    caixaData->setObjectName(QStringLiteral("EdtData"));
    // The input masks accept digits only and show "_" for each empty position.
    caixaData->setInputMask(QStringLiteral("00/00/0000;_"));
    caixaData->setMaximumWidth(110);
    caixaHora = new QLineEdit(linhaDataHora);
    caixaHora->setObjectName(QStringLiteral("EdtHora"));
    caixaHora->setInputMask(QStringLiteral("00:00;_"));
    caixaHora->setMaximumWidth(60);
    dh->addWidget(caixaData);
    dh->addWidget(caixaHora);
    dh->addStretch(1);
    g->addWidget(linhaDataHora, linha, 1);
    linhaDataHora->hide();
    // The date and the time are each checked as soon as editing of their box ends.
    connect(caixaData, &QLineEdit::editingFinished, this, [this] { ConfereData(); });
    connect(caixaHora, &QLineEdit::editingFinished, this, [this] { ConfereHora(); });
    ++linha;
    poe(cMedico, 0, 3);
    ++linha;
    poe(cPaciente, 0, 3);
    ++linha;
    poe(cNasc);
    idade = new QLineEdit(esquerda);
    idade->setObjectName(QStringLiteral("EdtIdade"));
    idade->setReadOnly(true);
    idade->setMaximumWidth(60);
    idade->setProperty("sempreAtivo", true);
    // The age sits in columns 2 and 3 of the birth-date row and is filled in by mostraCalculados.
    rotulo(ex ? QStringLiteral("Idade na data do exame") : QStringLiteral("Idade na data da consulta"), idade, 2);
    ++linha;
    poe(cUltima);
    ++linha;
    // This box shows the company's name, which mostraCalculados looks up; the stored company code
    // itself is never displayed.
    empresa = new QLineEdit(esquerda);
    empresa->setObjectName(QStringLiteral("EdtEmpresa"));
    empresa->setReadOnly(true);
    empresa->setProperty("sempreAtivo", true);
    auto *le = new QLabel(QStringLiteral("Empresa"), esquerda);
    g->addWidget(le, linha, 0, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(empresa, linha, 1, 1, 3);
    ++linha;
    poe(cMatricula);
    ++linha;
    if (QLabel *l = RotuloCampo(cDescricao))
        g->addWidget(l, linha, 0, Qt::AlignRight | Qt::AlignTop);
    g->addWidget(ConteinerCampo(cDescricao), linha, 1, 1, 3);
    // The description row takes up any spare height.
    g->setRowStretch(linha, 1);
    ++linha;
    // The totals exist only on exam screens, and they stay hidden until aplicaCobranca finds
    // billing mode "A".
    if (ex) {
        grupoTotais = new QGroupBox(esquerda);
        grupoTotais->setObjectName(QStringLiteral("GrpTotais"));
        grupoTotais->setProperty("sempreAtivo", true);
        auto *t = new QGridLayout(grupoTotais);
        totalExames = new QLabel(grupoTotais);
        totalExames->setObjectName(QStringLiteral("LblTotalExames"));
        totalDesconto = new QLabel(grupoTotais);
        totalDesconto->setObjectName(QStringLiteral("LblDesconto"));
        totalPagar = new QLabel(grupoTotais);
        totalPagar->setObjectName(QStringLiteral("LblTotalPagar"));
        int c = 0;
        // Each title goes in row 0 and its bold, right-aligned value label under it in row 1,
        // across columns 0 to 2.
        for (auto [titulo, l] : {std::pair{"Total exames", totalExames}, std::pair{"Desconto", totalDesconto},
                                 std::pair{"Total a pagar", totalPagar}}) {
            t->addWidget(new QLabel(QString::fromUtf8(titulo), grupoTotais), 0, c);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            t->addWidget(l, 1, c++);
        }
        g->addWidget(grupoTotais, linha, 0, 1, 4);
        grupoTotais->hide();
    }
    g->setColumnStretch(3, 1);
    // The left column and the grids on the right share the width in the ratio 3:4.
    h->addWidget(esquerda, 3);

    // the exams and the result files, beside the attendance
    auto *direita = new QWidget(painel);
    direita->setProperty("sempreAtivo", true);
    auto *v = new QVBoxLayout(direita);
    v->setContentsMargins(0, 0, 0, 0);
    auto *grupoExames = new QGroupBox(ex ? QStringLiteral(" Exames realizados ") : QStringLiteral(" Exames solicitados "),
                                      direita);
    grupoExames->setObjectName(QStringLiteral("GrpExames"));
    auto *grupoResultados = new QGroupBox(QStringLiteral(" Resultados dos exames "), direita);
    grupoResultados->setObjectName(QStringLiteral("GrpResultados"));
    v->addWidget(grupoExames, 3);
    v->addWidget(grupoResultados, 2);
    h->addWidget(direita, 4);
    // Both definitions read Registro()->Definicao(), so the parent record must already exist when
    // these calls run.
    exames = AdicionaFilho(definicaoExames(), QString(), grupoExames);
    resultados = AdicionaFilho(definicaoResultados(), QString(), grupoResultados);
    // rows come from the exam-type dialog only; results from "Adicionar anexo"
    // (an action hidden with its button answers no shortcut either)
    TFrameDBToolBar *be = exames->BarraFerramentas();
    auto esconde = [](TFrameDBToolBar *barra, TFrameDBToolBar::Botao b) {
        barra->BotaoDe(b)->hide();
        barra->AcaoDe(b)->setVisible(false);
    };
    // New exam rows never come from the toolbar. On consultation screens, change, save and discard
    // are hidden too, so rows there can only be requested or deleted.
    esconde(be, TFrameDBToolBar::Incluir);
    if (!ex)
        for (auto b : {TFrameDBToolBar::Alterar, TFrameDBToolBar::Gravar, TFrameDBToolBar::Descartar})
            esconde(be, b);
    be->BotaoDe(TFrameDBToolBar::Excluir)->setToolTip(QStringLiteral("Excluir exame"));
    // The results grid keeps only Excluir; rows are added and opened through the buttons made
    // below.
    for (auto b : {TFrameDBToolBar::Incluir, TFrameDBToolBar::Alterar, TFrameDBToolBar::Gravar,
                   TFrameDBToolBar::Descartar})
        esconde(resultados->BarraFerramentas(), b);
    resultados->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Excluir)->setToolTip(QStringLiteral("Excluir anexo"));
    // The discount and subtotal editors are shown only on exam screens; aplicaCobranca narrows
    // this further to billing mode "A".
    exames->PainelCampos()->setVisible(ex);
    resultados->PainelCampos()->hide();
    if (ex) {
        // The authorisation text goes under the exams grid, in the child's own layout.
        autorizacao = new QLabel(exames);
        autorizacao->setObjectName(QStringLiteral("LblAutorizacao"));
        exames->layout()->addWidget(autorizacao);
        exames->Grade()->setToolTip(QStringLiteral("Duplo clique para alterar o médico"));
        connect(exames->Grade(), &GradeRegistros::linhaEscolhida, this, [this] { AlteraMedicoExame(); });
    }
    auto *solicitar = new QPushButton(ex ? QStringLiteral("Selecionar exames") : QStringLiteral("Solicitar exames"));
    solicitar->setObjectName(QStringLiteral("BtnSolicitarExames"));
    exames->AdicionaBotao(solicitar);
    connect(solicitar, &QPushButton::clicked, this, [this] { SolicitaExames(); });
    auto *adicionar = new QPushButton(QStringLiteral("Adicionar anexo"));
    adicionar->setObjectName(QStringLiteral("BtnAdicionarAnexo"));
    auto *abrir = new QPushButton(QStringLiteral("Abrir anexo"));
    abrir->setObjectName(QStringLiteral("BtnAbrirAnexo"));
    resultados->AdicionaBotao(adicionar);
    resultados->AdicionaBotao(abrir);
    connect(adicionar, &QPushButton::clicked, this, [this] { AdicionaAnexo(); });
    connect(abrir, &QPushButton::clicked, this, [this] { AbreAnexo(); });
    // A double-click on a result row opens the file, just as the "Abrir anexo" button does.
    connect(resultados->Grade(), &GradeRegistros::linhaEscolhida, this, [this] { AbreAnexo(); });

    auto *prontuario = new QToolButton;
    prontuario->setObjectName(QStringLiteral("BtnProntuario"));
    prontuario->setToolTip(QStringLiteral("Abrir prontuário médico do paciente"));
    prontuario->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    prontuario->setProperty("sempreAtivo", true);
    AdicionaBotaoRodape(prontuario);
    connect(prontuario, &QToolButton::clicked, this, [this] { AbreProntuarioPaciente(); });
    if (ex) {
        auto *guia = new QToolButton;
        guia->setObjectName(QStringLiteral("BtnGuia"));
        guia->setToolTip(QStringLiteral("Impressão da guia de exames"));
        guia->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
        guia->setProperty("sempreAtivo", true);
        AdicionaBotaoRodape(guia);
        connect(guia, &QToolButton::clicked, this, [this] { ImprimeGuia(); });
    }

    // what follows the record: the age, the company, the billing layout, the totals
    RegistroEditavel *r = Registro();
    // When the whole record changes, for example by moving to another one, all three derived
    // displays are refreshed.
    connect(r->Manutencao(), &ConjuntoRegistros::mudou, this, [this] {
        mostraCalculados();
        aplicaCobranca();
        mostraTotais();
    });
    // A field change refreshes only what depends on it: the date, birth date and company affect
    // the age and name, and cCobranca affects the layout.
    connect(r->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &c) {
        if (c == cData || c == cNasc || c == cEmpresa)
            mostraCalculados();
        if (c == cCobranca)
            aplicaCobranca();
    });
    connect(r, &RegistroEditavel::gravado, this, [this] {
        aplicaCobranca();
        mostraTotais();
    });
    if (ex) {
        connect(r, &RegistroEditavel::edicaoIniciada, this, [this](bool inclusao) {
            // The date-and-time right is checked silently, with "I" when inserting and "A" when
            // changing. Without that right the read-only field stays in place.
            const bool pode = GanchosAcesso::PermiteSilencioso(T::ExamesDataHora, inclusao ? QStringLiteral("I")
                                                                                             : QStringLiteral("A"));
            mostraCaixasData(pode);
            // For a new record the boxes are overwritten with the current clock time, replacing
            // what mostraCaixasData copied from the record.
            if (pode && inclusao) {
                const QDateTime agora = Relogio::Agora();
                caixaData->setText(agora.toString(QStringLiteral("dd/MM/yyyy")));
                caixaHora->setText(agora.toString(QStringLiteral("HH:mm")));
            }
        });
        connect(r, &RegistroEditavel::edicaoEncerrada, this, [this] { mostraCaixasData(false); });
    }
    RegistroEditavel *re = exames->Registro();
    // Any change to the list of exam rows refreshes both the totals and the authorisation text.
    connect(re->Lista(), &ConjuntoRegistros::mudou, this, [this] {
        mostraTotais();
        mostraAutorizacao();
    });
    connect(re, &RegistroEditavel::excluido, this, [this] {
        resultados->Registro()->AcompanhaPai(true);
        mostraTotais();
    });
    connect(re, &RegistroEditavel::gravado, this, [this] { mostraTotais(); });
    connect(re, &RegistroEditavel::edicaoIniciada, this, [this, re](bool inclusao) {
        // Only a change to an existing row takes a snapshot; new rows come from the exam-type
        // dialog.
        if (inclusao)
            return;
        // the row as it was when its change began: an increase is measured against it
        estado->linha = LinhaExame{LeCentavos(re->Valor(cValor)), LeCentavos(re->Valor(cDesconto)),
                                   LeCentavos(re->Valor(cSubtotal)),
                                   LeCodigo(re->Valor(cAutUsuario)).has_value() ? int(*LeCodigo(re->Valor(cAutUsuario))) : -1,
                                   re->Valor(cAutData).toDateTime()};
        // These remembered values are the baseline for the whole edit; alteraDesconto never moves
        // them.
        estado->lembradoDesconto = estado->linha.desconto;
        estado->lembradoSubtotal = estado->linha.subtotal;
    });
}

void TFormAtendimento::mostraCaixasData(bool mostra)
{
    // This returns early only while linhaDataHora has not been built yet.
    if (!linhaDataHora)
        return;
    linhaDataHora->setVisible(mostra);
    if (QWidget *c = ConteinerCampo(cData))
        c->setVisible(!mostra);
    // The boxes are filled from the stored time. An invalid time leaves them empty, so only the
    // mask's "_" placeholders show.
    if (mostra) {
        const QDateTime m = Registro()->Valor(cData).toDateTime();
        caixaData->setText(m.isValid() ? m.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        caixaHora->setText(m.isValid() ? m.toString(QStringLiteral("HH:mm")) : QString());
    }
}

bool TFormAtendimento::ConfereData()
{
    // While the boxes are hidden there is nothing to check, and the result counts as valid.
    if (!linhaDataHora || linhaDataHora->isHidden())
        return true;
    const QString t = caixaData->text();
    if (ValidaData(t, true, true, true))
        return true;
    // A date that ValidaData rejects is cleared, and false is returned.
    caixaData->clear();
    return false;
}

bool TFormAtendimento::ConfereHora()
{
    if (!linhaDataHora || linhaDataHora->isHidden())
        return true;
    // A wrong format and an impossible time each get their own message. The text is kept, and
    // focus returns to the time box.
    const ConferenciaHora c = ConfereTextoHora(caixaHora->text());
    if (c == ConferenciaHora::Ok)
        return true;
    MsgAviso(c == ConferenciaHora::Formato ? QStringLiteral("Informar hora no formato \"00:00\" !")
                                           : QStringLiteral("Hora Inválida!"));
    caixaHora->setFocus();
    return false;
}

// The checks run in this order: pending exam row, date and time boxes, same-day duplicate,
// consultation description. Any false stops the save.
bool TFormAtendimento::validaGravacao(RegistroEditavel &r)
{
    const QSqlDatabase db = r.Banco();
    const bool ex = tipo == Tipo::Exame;
    if (ex) {
        // a pending change of an exam row is stored first
        RegistroEditavel *re = exames->Registro();
        // A change to an exam row that is still being edited is saved first. If that save fails,
        // the attendance is not saved either.
        if (re->EstadoEdicao() != RegistroEditavel::Navegando && !re->Gravar())
            return false;
        if (linhaDataHora && !linhaDataHora->isHidden()) {
            // The date is read from the masked text, so a date that is only partly filled in does
            // not parse and counts as invalid.
            const QDate dia = QDate::fromString(caixaData->text(), QStringLiteral("dd/MM/yyyy"));
            const HoraDigitada hora = LeHora(caixaHora->text());
            // When the date is invalid, both boxes are reset to the current time and focus goes
            // back to the date box.
            if (!dia.isValid()) {
                MsgAviso(QStringLiteral("Data não informada."));
                const QDateTime agora = Relogio::Agora();
                caixaData->setText(agora.toString(QStringLiteral("dd/MM/yyyy")));
                caixaHora->setText(agora.toString(QStringLiteral("HH:mm")));
                caixaData->setFocus();
                return false;
            }
            // Anything other than exactly four digits in the time is refused.
            if (hora.digitos.size() != 4) {
                MsgAviso(QStringLiteral("Informe a hora corretamente."));
                caixaHora->clear();
                caixaHora->setFocus();
                return false;
            }
            const QTime t = hora.hora;
            const QDateTime m(dia, t);
            if (!t.isValid() || !m.isValid()) {
                MsgAviso(QStringLiteral("Informe a Data corretamente!"));
            } else if (m != r.Valor(cData).toDateTime()) {
                r.DefineValor(cData, m);
                // the billing mode of the table valid at the new moment; prices stay
                if (const auto e = LeCodigo(r.Valor(cEmpresa))) {
                    const auto f = FormaCobranca(db, *e, m, objectName());
                    // When no billing mode comes back, or an empty one does, cCobranca keeps its
                    // current value.
                    if (f && !f->isEmpty())
                        r.DefineValor(cCobranca, *f);
                }
            }
        }
    }
    const auto medico = LeCodigo(r.Valor(cMedico));
    const auto paciente = LeCodigo(r.Valor(cPaciente));
    // The same-day check needs both codes; if either is missing it is skipped.
    if (medico && paciente) {
        // The query leaves out this record's own number. Nothing back stops the save, a value of 0
        // or more means another attendance exists, and a negative value means none.
        const auto outra = MesmoDia(db, Letra(), *medico, *paciente, r.Valor(cData).toDateTime().date(), r.Codigo(),
                                    objectName());
        if (!outra)
            return false;
        if (*outra >= 0
            && !MsgConfirma(ex ? QStringLiteral("Já existe um exame desse paciente com esse mesmo médico, nessa mesma data, "
                                                "deseja continuar ?")
                               : QStringLiteral("Já existe uma consulta desse paciente com esse mesmo médico, nessa mesma "
                                                "data, deseja continuar ?"))) {
            // When the user declines to continue, focus moves to the doctor so it can be changed.
            r.Foco(cMedico);
            return false;
        }
    }
    // Only consultations need a description, and a description of nothing but spaces counts as
    // empty.
    if (!ex && r.Texto(cDescricao).trimmed().isEmpty()) {
        MsgAviso(QStringLiteral("Descrição da consulta não foi informada."));
        r.Foco(cDescricao);
        return false;
    }
    return true;
}

void TFormAtendimento::mostraCalculados()
{
    RegistroEditavel *r = Registro();
    const bool tem = r->Manutencao()->Aberto() && !r->Manutencao()->Vazio();
    // The age is measured at the attendance's date from the birth date. With no open, non-empty
    // record the box is emptied.
    idade->setText(tem ? QString::number(Idade(r->Valor(cData).toDateTime(), r->Valor(cNasc).toDateTime()))
                       : QString());
    QString nome;
    ModeloRegistros::ConcluiLeituras(r->Banco());
    if (tem)
        if (const auto e = LeCodigo(r->Valor(cEmpresa)))
            nome = NomeEmpresa(r->Banco(), *e);
    empresa->setText(nome);
    // The cursor goes to the start so that a long company name shows its beginning.
    empresa->setCursorPosition(0);
    // The title gains the number only once the record's code is positive.
    if (tem && r->Codigo() > 0)
        setWindowTitle((tipo == Tipo::Exame ? QStringLiteral("Exames - ") : QStringLiteral("Consulta - "))
                       + QString::number(r->Codigo()));
}

// Only billing mode "A" (after trimming) shows the totals, the discount and subtotal columns and
// their editors; any other mode hides them all.
void TFormAtendimento::aplicaCobranca()
{
    if (tipo != Tipo::Exame)
        return;
    const bool avulso = Registro()->Texto(cCobranca).trimmed() == QLatin1String("A");
    grupoTotais->setVisible(avulso);
    GradeRegistros *g = exames->Grade();
    for (const QString &c : {cDesconto, cSubtotal}) {
        // A column that the grid does not have gives a negative section and is skipped.
        const int s = g->SecaoDaColuna(c);
        if (s >= 0)
            g->setColumnHidden(s, !avulso);
    }
    exames->PainelCampos()->setVisible(avulso);
}

void TFormAtendimento::mostraTotais()
{
    if (tipo != Tipo::Exame || !grupoTotais)
        return;
    RegistroEditavel *r = Registro();
    // When there is no open, non-empty record, or the code is -1, the labels show the zero values
    // of an empty Totais instead of running a query.
    const bool tem = r->Manutencao()->Aberto() && !r->Manutencao()->Vazio() && r->Codigo() != -1;
    ModeloRegistros::ConcluiLeituras(r->Banco());
    const auto t = tem ? LeTotais(r->Banco(), r->Codigo(), objectName()) : std::optional<Totais>(Totais{});
    // When the totals cannot be read, the labels keep what they were showing.
    if (!t)
        return;
    totalExames->setText(ValorReais(t->exames));
    totalDesconto->setText(ValorReais(t->Desconto()));
    totalPagar->setText(ValorReais(t->aPagar));
}

void TFormAtendimento::mostraAutorizacao()
{
    if (!autorizacao)
        return;
    RegistroEditavel *re = exames->Registro();
    // The label always starts with this prefix. The date and the user's name are added only when
    // the current exam row has an authorising user, and the date is left out when it is invalid.
    QString texto = QStringLiteral("Autorização do desconto : ");
    if (re->Lista()->Aberto() && !re->Lista()->Vazio()) {
        const QDateTime quando = re->Valor(cAutData).toDateTime();
        ModeloRegistros::ConcluiLeituras(re->Banco());
        if (const auto u = LeCodigo(re->Valor(cAutUsuario)))
            texto += (quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral("  ")
                                       : QString())
                     + NomeUsuario(re->Banco(), *u);
    }
    autorizacao->setText(texto);
}

void TFormAtendimento::alteraDesconto(RegistroEditavel &r, const QString &coluna)
{
    // recalculando is set while this method writes the row back below. Any call made during those
    // writes returns at once instead of recalculating again.
    if (estado->recalculando || (coluna != cDesconto && coluna != cSubtotal))
        return;
    const LinhaExame antes = estado->linha;
    LinhaExame linha = antes;
    // The unit price is read fresh from the row; everything else comes from the snapshot taken
    // when the edit began.
    linha.unitario = LeCentavos(r.Valor(cValor));
    Autorizacao a;
    a.usuarioLogado = Sessao::SessaoCodUsuario;
    a.agora = Relogio::Agora();
    a.temDireito = false;
    // the right is asked only when the discount grows
    const bool desconto = coluna == cDesconto;
    const QString texto = r.Texto(coluna).trimmed();
    const auto tipado = texto.isEmpty() ? std::optional<Centavos>() : LeValor(texto);
    // "Grows" means a discount above the remembered one and above zero, or a subtotal below the
    // remembered one and not negative. For example, with a remembered discount of 10.00, typing
    // 15.00 grows and typing 5.00 does not.
    const bool cresce = tipado && (desconto ? *tipado > estado->lembradoDesconto && *tipado > 0
                                            : *tipado < estado->lembradoSubtotal && *tipado >= 0);
    // A discount above the unit price, such as 60.00 on a 50.00 exam, is not checked for the right
    // here; AlteraDesconto makes the decision.
    if (cresce && !(desconto && *tipado > linha.unitario))
        a.temDireito = GanchosAcesso::PermiteSilencioso(T::ExamesDesconto, QStringLiteral("A"));
    // This callback warns the user and asks for a release on ExamesDesconto. It gives back the
    // releasing user's code, or nothing when the release is refused.
    a.libera = [] () -> std::optional<int> {
        MsgAviso(QStringLiteral("Usuário sem permissão para informar descontos!"));
        const GanchosAcesso::Liberacao l = GanchosAcesso::Libera(T::ExamesDesconto);
        if (!l.concedida)
            return std::nullopt;
        return l.usuario;
    };
    const Alteracao res = desconto ? AlteraDesconto(linha, estado->lembradoDesconto, tipado, a)
                                   : AlteraSubtotal(linha, estado->lembradoSubtotal, tipado, a);
    // A refusal shows its message only if it did not go through a release request.
    if (!res.aceita && !res.pediuLiberacao && !res.mensagem.isEmpty())
        MsgAviso(res.mensagem);
    // On a refusal the snapshot values are written back, which undoes what the user typed.
    const LinhaExame &f = res.aceita ? res.linha : antes;
    estado->recalculando = true;
    r.DefineValor(cDesconto, ValorSQL(f.desconto));
    r.DefineValor(cSubtotal, ValorSQL(f.subtotal));
    // A user of -1 and an invalid date are both written as null.
    r.DefineValor(cAutUsuario, f.autorizadoUsuario >= 0 ? QVariant(f.autorizadoUsuario) : QVariant());
    r.DefineValor(cAutData, f.autorizadoData.isValid() ? QVariant(f.autorizadoData) : QVariant());
    estado->recalculando = false;
    // Only an accepted change moves the snapshot forward. The remembered baseline stays as it was,
    // so each later value is still measured against the row as the edit began.
    if (res.aceita)
        estado->linha = res.linha;
    mostraAutorizacao();
}

QString TFormAtendimento::TextoIdade() const { return idade->text(); }
QString TFormAtendimento::TextoEmpresa() const { return empresa->text(); }
// This is true only on exam screens where billing mode "A" has made the totals visible.
bool TFormAtendimento::TotaisVisiveis() const { return grupoTotais && !grupoTotais->isHidden(); }
QString TFormAtendimento::TextoAutorizacao() const { return autorizacao ? autorizacao->text() : QString(); }

// Consultation screens give an empty list. Exam screens give three texts: exams total, discount
// and amount to pay, in that order.
QStringList TFormAtendimento::TextosTotais() const
{
    if (!grupoTotais)
        return {};
    return {totalExames->text(), totalDesconto->text(), totalPagar->text()};
}

void TFormAtendimento::closeEvent(QCloseEvent *evento)
{
    // Closing is refused while the attendance is being inserted or changed, or while an edit is
    // still pending; in every other case the base class decides.
    if (Registro()->EstadoEdicao() != RegistroEditavel::Navegando || Registro()->EdicaoPendente()) {
        MsgAviso(tipo == Tipo::Exame ? QStringLiteral("Primeiramente finalize o exame.")
                                     : QStringLiteral("Primeiramente finalize a consulta."));
        evento->ignore();
        return;
    }
    TFormCadastro::closeEvent(evento);
}
