/*
 * Implements the send/receive window: a grid over an in-memory FilaTransferencia queue, buttons to
 * start, stop and remove entries, and a status label and progress bar fed by the ClienteFtp
 * signals. Iniciar runs one whole cycle on the user-interface thread. In order, conecta reads the
 * settings and logs in, passaEnvio sends pending "Env" entries, passaRecebimento receives pending
 * or failed "Rec" entries, and desconecta closes the session and re-enables the buttons. The
 * client processes window messages while it waits, so the processando and emTransferencia flags
 * keep a second start, a removal or a close from running in the middle of a cycle.
 */
#include "TFormFtpEnviaRecebeArquivos.h"
#include "Arquivos.h"
#include "FilaTransferencia.h"
#include "GanchosSessao.h"
#include "Mensagens.h"
#include "ParametrosFtp.h"
#include "RegrasFtp.h"
#include "Sessao.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

namespace {
const QString dicaBotoes = QStringLiteral("Para o envio deste arquivo e vai para o próximo");
}

TFormFtpEnviaRecebeArquivos::TFormFtpEnviaRecebeArquivos(QWidget *parent, const QSqlDatabase &db)
    : QWidget(parent), db(db), fila(new FilaTransferencia(this))
{
    setObjectName(QStringLiteral("FormFtpEnviaRecebeArquivos"));
    setWindowTitle(QStringLiteral("Envio / Recebimento de arquivos"));
    // The window deletes itself when closed, and the queue model it parents goes with it.
    setAttribute(Qt::WA_DeleteOnClose);

    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("DBGrid"));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setAlternatingRowColors(true);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(false);

    auto botao = [this](const char *nome, const QString &texto, const QString &dica) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        return b;
    };
    btIniciar = botao("btIniciar", QStringLiteral("Iniciar"), dicaBotoes);
    btParar = botao("btParar", QStringLiteral("Parar"), dicaBotoes);
    btRemover = botao("btRemover", QStringLiteral("Remover"), dicaBotoes);
    btFechar = botao("btFechar", QStringLiteral("Fechar"), QStringLiteral("Para o envio em andamento e fecha essa tela"));
    // Parar starts disabled; habilita enables it only while a cycle runs.
    btParar->setEnabled(false);

    lbSituacao = new QLabel(QStringLiteral("0 KB/s"), this);
    lbSituacao->setObjectName(QStringLiteral("lbStatus"));
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("ProgressBar"));
    barra->setRange(0, 100);
    barra->setValue(0);
    barra->setTextVisible(false);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btIniciar);
    botoes->addWidget(btParar);
    botoes->addWidget(btRemover);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(botoes);
    layout->addWidget(grade, 1);
    layout->addWidget(lbSituacao);
    layout->addWidget(barra);
    resize(620, 360);

    connect(btIniciar, &QPushButton::clicked, this, &TFormFtpEnviaRecebeArquivos::Iniciar);
    connect(btParar, &QPushButton::clicked, this, &TFormFtpEnviaRecebeArquivos::Parar);
    connect(btRemover, &QPushButton::clicked, this, &TFormFtpEnviaRecebeArquivos::Remover);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
    // The client's signals drive the progress bar and the status label while its calls block.
    connect(&cliente, &ClienteFtp::Progresso, this, &TFormFtpEnviaRecebeArquivos::progresso);
    connect(&cliente, &ClienteFtp::Situacao, this, &TFormFtpEnviaRecebeArquivos::status);

    // The queue opens shortly after the window (an entry added earlier opens it).
    QTimer::singleShot(500, this, &TFormFtpEnviaRecebeArquivos::abreFila);
}

TFormFtpEnviaRecebeArquivos::~TFormFtpEnviaRecebeArquivos() = default;

void TFormFtpEnviaRecebeArquivos::abreFila()
{
    // This guard attaches the model and sets the column widths only once, although both the timer
    // and AdicionaArquivo call this method.
    if (grade->model() == fila)
        return;
    grade->setModel(fila);
    grade->setColumnWidth(0, 70);
    grade->setColumnWidth(1, 90);
    grade->setColumnWidth(2, 260);
    grade->setColumnWidth(3, 90);
    grade->setColumnWidth(4, 90);
}

void TFormFtpEnviaRecebeArquivos::AdicionaArquivo(const QString &entSai, const QString &diretorioFtp,
                                                  const QString &diretorioLocal, const QString &nomeArquivo,
                                                  bool abrirArquivo, bool fecharSistema)
{
    // The queue is opened first so an entry added before the timer fires is shown at once.
    abreFila();
    const int linha = fila->Adiciona({entSai, diretorioFtp, diretorioLocal, nomeArquivo, QString(),
                                      abrirArquivo ? QStringLiteral("S") : QStringLiteral("N"),
                                      fecharSistema ? QStringLiteral("S") : QStringLiteral("N")});
    // The first entry added becomes current, because conecta uses the current entry to choose the
    // folders.
    if (!grade->currentIndex().isValid())
        grade->setCurrentIndex(fila->index(linha, 0));
}

void TFormFtpEnviaRecebeArquivos::status(const QString &texto)
{
    lbSituacao->setText(texto);
    // Pending events are processed so the new text is painted even when a blocking FTP call
    // follows.
    QCoreApplication::processEvents();
}

void TFormFtpEnviaRecebeArquivos::habilita(bool emCurso)
{
    // During a cycle, Fechar and Remover are disabled along with Iniciar, and only Parar is
    // enabled.
    processando = emCurso;
    btIniciar->setEnabled(!emCurso);
    btFechar->setEnabled(!emCurso);
    btRemover->setEnabled(!emCurso);
    btParar->setEnabled(emCurso);
}

void TFormFtpEnviaRecebeArquivos::Iniciar()
{
    if (processando)
        return;
    abreFila();
    // The flag is cleared for each cycle; recebe sets it when a received entry asks to end the
    // application.
    encerrar = false;
    conecta();
    // The passes run even when conecta failed: each one skips its entries while the client is not
    // connected, so no entry's status changes.
    passaEnvio();
    passaRecebimento();
    // desconecta always runs and calls habilita(false), which restores the buttons whatever
    // happened before.
    desconecta();
    if (encerrar)
        GanchosSessao::Encerra();
}

// Only the client's stop flag is set. The running transfer fails at its next progress report, and
// both passes stop before their next entry.
void TFormFtpEnviaRecebeArquivos::Parar() { cliente.Para(); }

void TFormFtpEnviaRecebeArquivos::Remover()
{
    // A removal during a cycle would shift the rows the passes are walking, so it is refused.
    if (processando)
        return;
    const QModelIndex atual = grade->currentIndex();
    if (atual.isValid())
        fila->Remove(atual.row());
}

bool TFormFtpEnviaRecebeArquivos::abrePasta(const QString &pasta, bool cria)
{
    status(QStringLiteral("Abrindo pasta destino..."));
    // The folder is tried as it is; with 'cria', a missing folder is created and then entered.
    if (cliente.MudaPasta(pasta) || (cria && cliente.CriaPasta(pasta) && cliente.MudaPasta(pasta)))
        return true;
    MsgAviso(QStringLiteral("Erro ao conectar a pasta especificada."));
    return false;
}

bool TFormFtpEnviaRecebeArquivos::conecta()
{
    status(QStringLiteral("Configurando conexão..."));
    bool lido = false, completa = false;
    ConexaoFtp conexao = ConexaoFtpDosParametros(db, &lido, &completa);
    // An unreadable parameters row ends the connection without a message, before habilita(true)
    // runs, so the buttons stay as they were.
    if (!lido)
        return false;
    if (!completa) {
        MsgAviso(QStringLiteral("Informações incompletas para conexão com o servidor."));
        return false;
    }
    habilita(true);
    cliente.LimpaParada();
    status(QStringLiteral("Conectando..."));
    // Any earlier session is dropped before the new settings are applied.
    cliente.Desconecta();
    cliente.Configura(conexao);
    if (!cliente.Conecta()) {
        // The support user gets the installation's default settings back first.
        if (Sessao::SessaoNick.compare(QLatin1String("ADM"), Qt::CaseInsensitive) == 0) {
            if (RestauraConfiguracoesFtp(db)) {
                const ConexaoFtp padrao = ConexaoFtpDosParametros(db, &lido);
                if (lido)
                    cliente.Configura(padrao);
            }
        }
        if (!cliente.Conecta()) {
            MsgErro(QStringLiteral("Erro ao conectar ao servidor, tente novamente mais tarde.") + QuebraLinha()
                    + QStringLiteral("Caso o problema persista, entre em contato com nosso suporte."));
            status(QStringLiteral("Erro ao conectar ao servidor, tente novamente mais tarde."));
            return false;
        }
    }
    // The current entry's folder; sends go to this installation's folder under it.
    const QModelIndex atual = grade->currentIndex();
    const bool temAtual = atual.isValid() && atual.row() < fila->Quantos();
    const ArquivoFila item = temAtual ? fila->Item(atual.row()) : ArquivoFila{};
    // The send folder comes from the current entry whatever its direction, and every send of the
    // cycle uses it. With no current entry the base is empty, which gives "/" followed by the
    // installation identifier.
    pastaEnvio = PastaDaInstalacao(item.MemDiretorioFtp);
    if (temAtual) {
        const bool envio = item.MemEntSai == QLatin1String("Env");
        // A send folder may be created, but a receive folder must already exist. A failure here
        // only shows a warning, and the connection stays open.
        abrePasta(envio ? pastaEnvio : item.MemDiretorioFtp, envio);
    }
    return true;
}

void TFormFtpEnviaRecebeArquivos::passaEnvio()
{
    // The folder is opened once per pass; after a failure it is tried again for the next entry.
    bool pastaPronta = false;
    for (int i = 0; i < fila->Quantos() && !cliente.ParadaPedida(); ++i) {
        const ArquivoFila item = fila->Item(i);
        // Only sends with an empty status are taken, so an entry already marked "Enviado" or
        // "ERRO" is not sent again in a later cycle.
        if (item.MemEntSai != QLatin1String("Env") || !item.MemStatus.isEmpty() || !cliente.Conectado())
            continue;
        status(QStringLiteral("Iniciando envio..."));
        fila->DefineStatus(i, QStringLiteral("Enviando"));
        // The installation's folder is created when it is missing; a folder that cannot
        // be opened fails the send (nothing is written anywhere else).
        if (!pastaPronta)
            pastaPronta = cliente.MudaPasta(pastaEnvio)
                          || (cliente.CriaPasta(pastaEnvio) && cliente.MudaPasta(pastaEnvio));
        bool ok = false;
        if (pastaPronta) {
            // The expected size comes from the local file, so the bar has a range before the first
            // progress report.
            iniciaTransferencia(false, TamanhoArquivo(item.ArquivoLocal()));
            ok = cliente.Envia(item.ArquivoLocal(), pastaEnvio, item.MemNomeArquivo);
            fimTransferencia();
        }
        fila->DefineStatus(i, ok ? QStringLiteral("Enviado") : QStringLiteral("ERRO"));
        if (!ok)
            status(cliente.UltimoErro());
    }
}

void TFormFtpEnviaRecebeArquivos::passaRecebimento()
{
    for (int i = 0; i < fila->Quantos() && !cliente.ParadaPedida(); ++i) {
        const ArquivoFila item = fila->Item(i);
        // Unlike sends, receives marked "ERRO" are tried again; entries marked "Recebido" or
        // "Recebendo" are skipped.
        if (item.MemEntSai != QLatin1String("Rec")
            || !(item.MemStatus.isEmpty() || item.MemStatus == QLatin1String("ERRO")) || !cliente.Conectado())
            continue;
        status(QStringLiteral("Iniciando recebimento..."));
        fila->DefineStatus(i, QStringLiteral("Recebendo"));
        const bool ok = recebe(i);
        fila->DefineStatus(i, ok ? QStringLiteral("Recebido") : QStringLiteral("ERRO"));
    }
}

bool TFormFtpEnviaRecebeArquivos::recebe(int linha)
{
    const ArquivoFila item = fila->Item(linha);
    // Each receive enters its own remote folder, and a missing folder fails the entry.
    if (!abrePasta(item.MemDiretorioFtp, false))
        return false;
    bool ok = false;
    // A failed listing fails the entry; an empty listing falls through to the "not found" case.
    const QStringList linhas = cliente.ListaDetalhada(item.MemDiretorioFtp, &ok);
    if (!ok)
        return false;
    bool achou = false;
    for (const QString &l : linhas)
        achou = achou || NomeDaLinhaLista(l) == item.MemNomeArquivo;
    if (!achou) {
        status(QStringLiteral("Arquivo não encontrado no servidor: ") + item.MemNomeArquivo);
        return false;
    }
    // When the size is unknown, SIZE gives -1, which iniciaTransferencia treats as 0, leaving the
    // bar range to the totals in the progress reports.
    iniciaTransferencia(true, cliente.Tamanho(item.MemDiretorioFtp, item.MemNomeArquivo));
    ok = cliente.Recebe(item.MemDiretorioFtp, item.MemNomeArquivo, item.ArquivoLocal());
    fimTransferencia();
    if (!ok) {
        status(cliente.UltimoErro());
        return false;
    }
    if (item.MemAbrirArquivo == QLatin1String("S")) {
        // Downloaded content runs only once verified: a refused file is deleted, and a
        // program or script is never opened without a verification that accepted it.
        if (verificacao) {
            if (!verificacao(item.ArquivoLocal(), item.MemNomeArquivo)) {
                QFile::remove(item.ArquivoLocal());
                status(QStringLiteral("O arquivo recebido não confere e foi apagado: ") + item.MemNomeArquivo);
                return false;
            }
        } else if (PareceExecutavel(item.ArquivoLocal())) {
            status(QStringLiteral("Programa recebido sem verificação; não foi aberto: ") + item.MemNomeArquivo);
            return false;
        }
    }
    // The close request is recorded only for a receive that passed the checks above.
    if (item.MemFecharSistema == QLatin1String("S"))
        encerrar = true;
    if (item.MemAbrirArquivo == QLatin1String("S"))
        ExecutaPrograma(item.ArquivoLocal());
    return true;
}

void TFormFtpEnviaRecebeArquivos::desconecta()
{
    status(QStringLiteral("Desconectando..."));
    cliente.Desconecta();
    status(QStringLiteral("Desconectado..."));
    habilita(false);
}

void TFormFtpEnviaRecebeArquivos::iniciaTransferencia(bool rec, qint64 esperado)
{
    emTransferencia = true;
    recebendo = rec;
    // A negative size, meaning unknown, counts as 0.
    tamanhoEsperado = qMax<qint64>(esperado, 0);
    taxa = 0;
    // QProgressBar takes an int range, so sizes above INT_MAX are shown in KB; for example,
    // 3221225472 bytes give a maximum of 3145728.
    escala = tamanhoEsperado > INT_MAX ? 1024 : 1;
    // The maximum is at least 1, because a 0..0 range would turn the bar into a busy indicator.
    barra->setRange(0, int(qMax<qint64>(tamanhoEsperado / escala, 1)));
    barra->setValue(0);
}

void TFormFtpEnviaRecebeArquivos::progresso(qint64 feitos, qint64 total, double kbPorSegundo)
{
    // Progress reports that arrive outside a transfer, such as during listings, are ignored.
    if (!emTransferencia)
        return;
    // The server's total is used when it is known; otherwise the size given at the start keeps the
    // range.
    const qint64 maximo = total > 0 ? total : tamanhoEsperado;
    if (maximo > 0) {
        escala = maximo > INT_MAX ? 1024 : 1;
        barra->setMaximum(int(maximo / escala));
    }
    taxa = kbPorSegundo;
    lbSituacao->setText((recebendo ? QStringLiteral("Velocidade de Recebimento : ") : QStringLiteral("Velocidade de Envio : "))
                        + FormataTaxa(taxa));
    // The value is capped at the maximum, so a transfer larger than announced cannot push the bar
    // past its range.
    barra->setValue(int(qMin<qint64>(feitos / escala, barra->maximum())));
}

void TFormFtpEnviaRecebeArquivos::fimTransferencia()
{
    status(QStringLiteral("Finalizando..."));
    // Clearing emTransferencia lets the window close again and makes any later progress report be
    // ignored.
    tamanhoEsperado = 0;
    emTransferencia = false;
    barra->setValue(0);
    taxa = 0;
}

void TFormFtpEnviaRecebeArquivos::closeEvent(QCloseEvent *evento)
{
    // Closing is refused while a cycle, a transfer or any client command runs, because the event
    // loop keeps turning during the blocking calls.
    if (processando || emTransferencia || cliente.Ocupado()) {
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}
