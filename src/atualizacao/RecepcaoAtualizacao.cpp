/*
 * Supplies the update's receive hook by driving the FTP transfer screen. It builds the screen for
 * the clinic database and shows it either in the MDI area or as a window on top. It then installs
 * a digest check, queues one receive entry and runs it synchronously. Success is decided from the
 * transfer queue's single entry status.
 */
#include "RecepcaoAtualizacao.h"
#include "AtualizacaoSistema.h"
#include "FilaTransferencia.h"
#include "JanelaPrincipal.h"
#include "TFormFtpEnviaRecebeArquivos.h"
#include "Telas.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

bool recebePorTela(const AtualizacaoSistema::PedidoRecepcao &pedido)
{
    auto *tela = new TFormFtpEnviaRecebeArquivos(nullptr, pedido.db);
    QPointer<QMdiSubWindow> moldura;
    if (pedido.modo == QLatin1String("Manual") && JanelaPrincipal::AreaMdi()) {
        moldura = JanelaPrincipal::AreaMdi()->addSubWindow(tela);
        AcompanhaTela(moldura);
        moldura->show();
    } else {
        tela->setWindowFlag(Qt::WindowStaysOnTopHint);
        tela->show();
    }
    const QString sha256 = pedido.sha256;
    // The digest is captured by value; a mismatch is deleted and reported through ConfereArquivo.
    tela->DefineVerificacao([sha256](const QString &arquivoLocal, const QString &) {
        return AtualizacaoSistema::ConfereArquivo(arquivoLocal, sha256);
    });
    tela->AdicionaArquivo(QStringLiteral("Rec"), pedido.pastaFtp, pedido.pastaLocal, pedido.nomeArquivo,
                          pedido.abrirArquivo, pedido.fecharSistema);
    tela->Iniciar();
    const FilaTransferencia *fila = tela->DbMemory();
    // The transfer counts as received only when exactly one entry ended with status "Recebido".
    const bool recebido = fila->Quantos() == 1 && fila->Item(0).MemStatus == QLatin1String("Recebido");
    if (moldura)
        delete moldura;   // the screen with it
    else
        delete tela;
    return recebido;
}

} // namespace

void InstalaRecepcaoAtualizacao()
{
    AtualizacaoSistema::RecebeArquivo() = recebePorTela;
}
