/*
 * Builds the patient registry on top of the shared client form. It supplies the general-page field
 * rows, the registry definition, a photo group on the complementary page and a "Prontuário" button
 * on the listing page. The photo label is redrawn whenever the maintenance record set signals a
 * change of record or a change of CliFoto, so capture and clear only have to write the column.
 * Capture and clear act only while the maintenance record is pending; clicks at other times do
 * nothing.
 */
#include "TFormPacientes.h"
#include "CapturaImagem.h"
#include "ConjuntoRegistros.h"
#include "FotoPaciente.h"
#include "PainelPesquisa.h"
#include "Prontuario.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The rows of the general page, one inner list per row. Definicao flattens them into the field
// list and the constructor hands them to TFormClientes as the layout, so both read the same static
// list.
const QList<QStringList> &geral()
{
    static const QList<QStringList> g = {
        {QStringLiteral("CliCodigo")},
        {QStringLiteral("CliNome")},
        {QStringLiteral("CliSexo"), QStringLiteral("CliNascimento"), QStringLiteral("CliIdEstrangeiro")},
        {QStringLiteral("ClieCPF"), QStringLiteral("CliRG")},
        {QStringLiteral("CliEmpresa")},
        {QStringLiteral("CliEmpresaMatricula")},
        {QStringLiteral("CliSituacao"), QStringLiteral("CliClassificacao")},
        {QStringLiteral("CliInscEstadual"), QStringLiteral("CliIndIeDest")},
        {QStringLiteral("CliFone"), QStringLiteral("CliCelular"), QStringLiteral("CliRecFone")},
        {QStringLiteral("ClieEmail")},
    };
    return g;
}

} // namespace

DefinicaoCadastro TFormPacientes::Definicao(const QSqlDatabase &db)
{
    const PerfilClientes p = PerfilClientes::Pacientes();
    DefinicaoCadastro d = RegrasClientes::DefinicaoBase(p, db);
    d.lista = ListaClientes::Colunas(p, db);
    // Flattened in row order, then the address columns: CliCodigo, CliNome, CliSexo,
    // CliNascimento, CliIdEstrangeiro, ClieCPF, and so on.
    QStringList colunas;
    for (const QStringList &l : geral())
        colunas << l;
    colunas << RegrasClientes::ColunasEndereco();
    // Only CliNome gets its own caption here ("Nome").
    d.campos = RegrasClientes::Campos(colunas, {{QStringLiteral("CliNome"), QStringLiteral("Nome")}});
    return d;
}

TFormPacientes::TFormPacientes(QWidget *parent, const QSqlDatabase &db)
    : TFormClientes(PerfilClientes::Pacientes(), Definicao(db), geral(), QStringLiteral(" Residência  "), parent, db)
{
    montaFoto();

    // page "Listagem": the medical record of the current patient
    botaoProntuario = new QPushButton(QStringLiteral("Prontuário"), Pesquisa());
    botaoProntuario->setObjectName(QStringLiteral("btProntuario"));
    botaoProntuario->setToolTip(QStringLiteral("Abrir prontuário médico do paciente"));
    botaoProntuario->setFocusPolicy(Qt::NoFocus);
    // The button is placed only when the search panel's layout is a box layout; otherwise it is
    // created but left out of any layout.
    if (auto *l = qobject_cast<QBoxLayout *>(Pesquisa()->layout())) {
        auto *h = new QHBoxLayout;
        h->addStretch(1);
        h->addWidget(botaoProntuario);
        l->addLayout(h);
    }
    connect(botaoProntuario, &QPushButton::clicked, this, &TFormPacientes::abreProntuario);

    connect(Registro()->Manutencao(), &ConjuntoRegistros::mudou, this, &TFormPacientes::mostraFoto);
    connect(Registro()->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &c) {
        // Compared without case, so "CliFoto" matches however the column name is spelled.
        if (c.compare(QLatin1String("CliFoto"), Qt::CaseInsensitive) == 0)
            mostraFoto();
    });
    // Called once here so the label matches the record present when the screen opens.
    mostraFoto();
}

void TFormPacientes::montaFoto()
{
    auto *grupo = new QGroupBox(QStringLiteral("FOTO"), PaginaComplementares());
    grupo->setObjectName(QStringLiteral("gbFoto"));
    auto *l = new QVBoxLayout(grupo);
    foto = new QLabel(grupo);
    foto->setObjectName(QStringLiteral("imFoto"));
    foto->setFixedSize(160, 180);
    foto->setScaledContents(false);
    foto->setAlignment(Qt::AlignCenter);
    l->addWidget(foto, 0, Qt::AlignHCenter);
    botaoCapturar = new QPushButton(QStringLiteral("Capturar"), grupo);
    botaoCapturar->setObjectName(QStringLiteral("btCapturar"));
    botaoLimpar = new QPushButton(QStringLiteral("Limpar"), grupo);
    botaoLimpar->setObjectName(QStringLiteral("btLimpar"));
    auto *h = new QHBoxLayout;
    h->addWidget(botaoCapturar);
    h->addWidget(botaoLimpar);
    l->addLayout(h);
    if (auto *g = qobject_cast<QGridLayout *>(PaginaComplementares()->layout()))
        g->addWidget(grupo, 0, 1, 2, 1, Qt::AlignTop);
    connect(botaoCapturar, &QPushButton::clicked, this, [this] {
        if (!Registro()->Manutencao()->Pendente())
            return;
        // When the capture returns nothing (no image), CliFoto is left untouched.
        if (const auto jpeg = CapturaFoto(this))
            Registro()->DefineValor(QStringLiteral("CliFoto"), *jpeg);
    });
    connect(botaoLimpar, &QPushButton::clicked, this, [this] {
        if (Registro()->Manutencao()->Pendente())
            Registro()->DefineValor(QStringLiteral("CliFoto"), QVariant());
    });
}

void TFormPacientes::mostraFoto()
{
    const QVariant v = Registro()->Valor(QStringLiteral("CliFoto"));
    const QImage imagem = FotoPaciente::Imagem(v.toByteArray());
    // Empty or unreadable bytes give a null image, and the label is then cleared and hidden rather
    // than showing a blank box.
    if (imagem.isNull()) {
        foto->clear();
        foto->setVisible(false);
        return;
    }
    // Fitted into the fixed 160x180 box with the aspect ratio kept, e.g. 640x480 becomes 160x120.
    foto->setPixmap(QPixmap::fromImage(imagem.scaled(foto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    foto->setVisible(true);
}

void TFormPacientes::abreProntuario()
{
    ConjuntoRegistros *lista = Registro()->Lista();
    // With no open or non-empty listing there is no patient to open.
    if (!lista->Aberto() || lista->Vazio())
        return;
    // The code comes from the listing's current row, not from the record being edited.
    const qint64 codigo = lista->Valor(QStringLiteral("CliCodigo")).toLongLong();
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = codigo;
    AbreProntuario(codigo);
}
