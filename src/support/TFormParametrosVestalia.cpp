/*
 * Defines the one-row system parameters screen and lays out its fields. Definicao reads
 * ParametrosVestalia cross-joined with one Parametros row, so a single editable record carries
 * both tables' columns. ColunasParametros names the borrowed columns, and depoisDeEscrever writes
 * them back to Parametros with an UPDATE after the clinic's row is written; depoisDeGravar then
 * reloads the parameters and restarts the session's verifications. The constructor renames the
 * maintenance page, relabels the toolbar, adds Fechar and the background picture box. InsereImagem
 * and ApagaImagem act only while the record is being edited, and they change ImgFundoTela and its
 * date in that record.
 */
#include "TFormParametrosVestalia.h"
#include "GanchosSessao.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegistroEditavel.h"
#include "Relogio.h"
#include "Sistema.h"
#include "TFrameDBToolBar.h"
#include "TextosTelas.h"
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The Parametros columns edited beside the clinic's row.
const QStringList ColunasParametros{
    QStringLiteral("TituloRelatorios"),         QStringLiteral("MargemSuperiorRelatorios"),
    QStringLiteral("MargemEsquerdaRelatorios"), QStringLiteral("MargemDireitaRelatorios"),
    QStringLiteral("MargemInferiorRelatorios"), QStringLiteral("QtdeHorasVerificacaoBackup"),
};
// Picks the Parametros row with the lowest ParamSeq. The reading query and the update after
// writing both use this same condition, so they always touch the same row.
const QString LinhaParametros = QStringLiteral("ParamSeq = (select min(ParamSeq) from Parametros)");

// Path of the background picture on this workstation. The constructor shows it if it loads as an
// image, and ApagaImagem deletes it.
QString arquivoFundo() { return Sistema::PastaSistema() + QStringLiteral("Fundo.jpg"); }

} // namespace

TFormParametrosVestalia::EscolhaArquivo &TFormParametrosVestalia::Escolha()
{
    // A function-local static, so one chooser is shared by every form and stays empty until
    // something is assigned. While it is empty, InsereImagem falls back to the file dialog.
    static EscolhaArquivo e;
    return e;
}

DefinicaoCadastro TFormParametrosVestalia::Definicao()
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Parâmetros do sistema");
    d.tela = TextosTelas::ParametrosSistema;
    d.tabela = QStringLiteral("ParametrosVestalia");
    d.auditoria = ColunasAuditoria::Nenhuma();
    // The list source is a derived table that carries the real table's name. With the six columns
    // it reads "select V.*, P.TituloRelatorios, ..., P.QtdeHorasVerificacaoBackup from
    // ParametrosVestalia V cross join Parametros P where P.ParamSeq = (select min...)". That gives
    // each clinic row with the Parametros values appended.
    d.origemLista = QStringLiteral("(select V.*, P.") + ColunasParametros.join(QStringLiteral(", P."))
                       + QStringLiteral(" from ParametrosVestalia V cross join Parametros P where P.") + LinhaParametros
                       + QStringLiteral(") ParametrosVestalia");
    d.colunasLidas = ColunasParametros;
    // The constructor places the fields itself, through GrupoCampos inside PainelCampos.
    d.disposicaoPropria = true;
    d.tamanho = QSize(640, 560);
    d.campos = {
        CampoCadastro::Texto(QStringLiteral("UltimaVersaoVestalia"), QStringLiteral("Versão"), 20).SomenteLeitura(),
        CampoCadastro::DataHora(QStringLiteral("UltimaAtualizacaoVestalia"), QStringLiteral("Última atualização"))
            .SomenteLeitura(),
        CampoCadastro::Inteiro(QStringLiteral("TempoMedioAgendaMedica"), QStringLiteral("Tempo médio agendamentos (mins)")),
        CampoCadastro::DataHora(QStringLiteral("DtUpdate_ImgFundoTela"), QStringLiteral("Imagem alterada em"))
            .SomenteLeitura(),
        CampoCadastro::Texto(QStringLiteral("TituloRelatorios"), QStringLiteral("Título dos relatórios"), 200),
        CampoCadastro::Inteiro(QStringLiteral("MargemSuperiorRelatorios"), QStringLiteral("Superior (mm)")),
        CampoCadastro::Inteiro(QStringLiteral("MargemInferiorRelatorios"), QStringLiteral("Inferior (mm)")),
        CampoCadastro::Inteiro(QStringLiteral("MargemEsquerdaRelatorios"), QStringLiteral("Esquerda (mm)")),
        CampoCadastro::Inteiro(QStringLiteral("MargemDireitaRelatorios"), QStringLiteral("Direita (mm)")),
        CampoCadastro::Inteiro(QStringLiteral("QtdeHorasVerificacaoBackup"),
                               QStringLiteral("Horas entre backups (0 = sem aviso)")),
    };
    d.validacoes = {
        ValidacaoCadastro::Regra(QStringLiteral("TempoMedioAgendaMedica"),
                                 QStringLiteral("O tempo médio dos agendamentos não pode ser negativo."),
                                 [](const RegistroEditavel &r) {
                                     // Only the appointment length is checked. toLongLong turns a
                                     // null or non-numeric value into 0, which passes; only a
                                     // negative number is refused with the message.
                                     return r.Valor(QStringLiteral("TempoMedioAgendaMedica")).toLongLong() >= 0;
                                 }),
    };
    // the Parametros row in the same unit as the clinic's row
    d.depoisDeEscrever = [](RegistroEditavel &r, qint64) {
        // Builds "update Parametros set TituloRelatorios = ?, ..., QtdeHorasVerificacaoBackup = ?
        // where ParamSeq = ...". The record's values go in the same order as the placeholders, so
        // text such as the title is bound rather than pasted into the statement.
        QStringList atribuicoes;
        QVariantList valores;
        for (const QString &c : ColunasParametros) {
            atribuicoes << c + QStringLiteral(" = ?");
            valores << r.Valor(c);
        }
        // Runs on the record's own connection, and its result is the hook's return value.
        return ExecutaSqlValores(QStringLiteral("update Parametros set ") + atribuicoes.join(QStringLiteral(", "))
                                     + QStringLiteral(" where ") + LinhaParametros,
                                 valores, {.db = r.Banco(), .tela = QStringLiteral("FormParametrosVestalia")});
    };
    // the main window reads the parameters again and, in half a second, its
    // verification pass brings a new picture
    d.depoisDeGravar = [](RegistroEditavel &r) {
        Parametros::CarregaParametros(r.Banco());
        GanchosSessao::ChamaReiniciaVerificacoes();
    };
    return d;
}

TFormParametrosVestalia::TFormParametrosVestalia(QWidget *parent, const QSqlDatabase &db)
    : TFormCadastro(Definicao(), parent, db)
{
    // The inherited maintenance page is shown under the tab title "Diversos".
    Paginas()->setTabText(Paginas()->indexOf(PaginaManutencao()), QStringLiteral("Diversos"));
    TFrameDBToolBar *b = BarraFerramentas();
    b->DefineLegenda(TFrameDBToolBar::Alterar, QStringLiteral("&Alterar"), QStringLiteral("Alterar parametros"));
    b->DefineLegenda(TFrameDBToolBar::Gravar, QStringLiteral("&Salvar"), QStringLiteral("Salvar alterações"));
    b->DefineLegenda(TFrameDBToolBar::Descartar, QStringLiteral("&Cancelar"), QStringLiteral("Cancelar alterações"));
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"));
    fechar->setObjectName(QStringLiteral("btFechar"));
    fechar->setToolTip(QStringLiteral("Fechar parametros"));
    // Fechar only calls QWidget::close; nothing here saves or discards the record.
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    AdicionaBotaoRodape(fechar);

    imagem = new QLabel;
    imagem->setObjectName(QStringLiteral("imgFundoTela"));
    imagem->setScaledContents(true);
    // The size is fixed and the contents are scaled, so any picture is stretched to 240x160
    // whatever its proportions.
    imagem->setFixedSize(240, 160);
    imagem->setFrameShape(QFrame::Box);
    auto *insere = new QPushButton(QStringLiteral("Insere imagem"));
    insere->setObjectName(QStringLiteral("btInsereImagem"));
    auto *apaga = new QPushButton(QStringLiteral("Apaga imagem"));
    apaga->setObjectName(QStringLiteral("btApagaImagem"));
    connect(insere, &QPushButton::clicked, this, &TFormParametrosVestalia::InsereImagem);
    connect(apaga, &QPushButton::clicked, this, &TFormParametrosVestalia::ApagaImagem);
    auto *fundo = new QGroupBox(QStringLiteral("Fundo da tela"));
    fundo->setObjectName(QStringLiteral("gbFundoTela"));
    auto *botoesImagem = new QVBoxLayout;
    botoesImagem->addWidget(insere);
    botoesImagem->addWidget(apaga);
    botoesImagem->addStretch(1);
    auto *lf = new QGridLayout(fundo);
    lf->addWidget(imagem, 0, 0, 2, 1);
    lf->addLayout(botoesImagem, 0, 1);
    // The date of the last picture change sits in the second grid row under the buttons. The
    // picture beside it spans both rows.
    lf->addWidget(GrupoCampos(QString(), QStringLiteral("pnDataImagem"), {{QStringLiteral("DtUpdate_ImgFundoTela")}}), 1, 1);

    auto *l = new QVBoxLayout(PainelCampos());
    l->addWidget(GrupoCampos(QString(), QStringLiteral("pnVersao"),
                             {{QStringLiteral("UltimaVersaoVestalia")}, {QStringLiteral("UltimaAtualizacaoVestalia")},
                              {QStringLiteral("TempoMedioAgendaMedica")}}));
    l->addWidget(fundo);
    l->addWidget(GrupoCampos(QStringLiteral("Relatórios"), QStringLiteral("gbRelatorios"),
                             {{QStringLiteral("TituloRelatorios")},
                              {QStringLiteral("MargemSuperiorRelatorios"), QStringLiteral("MargemInferiorRelatorios")},
                              {QStringLiteral("MargemEsquerdaRelatorios"), QStringLiteral("MargemDireitaRelatorios")}}));
    l->addWidget(GrupoCampos(QStringLiteral("Backup"), QStringLiteral("gbBackup"),
                             {{QStringLiteral("QtdeHorasVerificacaoBackup")}}));
    l->addStretch(1);
    // Shows the picture file already on this workstation, not the bytes in the database row.
    mostraArquivoLocal();
}

void TFormParametrosVestalia::mostraArquivoLocal()
{
    const QImage local(arquivoFundo());
    // A missing file or one that is not an image gives a null QImage, and then the label is hidden
    // instead of shown empty.
    imagem->setVisible(!local.isNull());
    if (!local.isNull())
        imagem->setPixmap(QPixmap::fromImage(local));
}

void TFormParametrosVestalia::InsereImagem()
{
    RegistroEditavel *r = Registro();
    // Outside edit state the button does nothing, so the record never changes while it is only
    // being viewed.
    if (r->EstadoEdicao() != RegistroEditavel::Editando)
        return;
    const QString filtro = QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");
    // A chooser set through Escolha replaces the dialog. The dialog's filter offers .jpg and .jpeg
    // files.
    const QString arquivo = Escolha() ? Escolha()(this) : QFileDialog::getOpenFileName(this, QString(), QString(), filtro);
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    // A file that cannot be opened yields empty bytes, which fromData rejects. It therefore ends
    // in the same warning as a file that is not a readable JPEG.
    const QByteArray conteudo = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const QImage lida = QImage::fromData(conteudo, "JPG");
    if (lida.isNull()) {
        MsgAviso(QStringLiteral("Não foi possível abrir a imagem escolhida."));
        return;
    }
    imagem->setPixmap(QPixmap::fromImage(lida));
    imagem->setVisible(true);
    // The raw file bytes go into ImgFundoTela, not the decoded image. The change date comes from
    // Relogio::Agora.
    r->DefineValor(QStringLiteral("ImgFundoTela"), conteudo);
    r->DefineValor(QStringLiteral("DtUpdate_ImgFundoTela"), Relogio::Agora());
}

void TFormParametrosVestalia::ApagaImagem()
{
    RegistroEditavel *r = Registro();
    if (r->EstadoEdicao() != RegistroEditavel::Editando)
        return;
    // The picture and its date both become null in the record, and the local file is deleted right
    // away.
    r->DefineValor(QStringLiteral("ImgFundoTela"), QVariant());
    r->DefineValor(QStringLiteral("DtUpdate_ImgFundoTela"), QVariant());
    QFile::remove(arquivoFundo());
    imagem->clear();
    imagem->setVisible(false);
}
