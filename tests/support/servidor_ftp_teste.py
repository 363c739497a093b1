#!/usr/bin/python3
"""FTP server of the tests (pyftpdlib) on 127.0.0.1.

Reads one line from standard input: user, password, folder, and optionally the
certificate file (PEM with its key) that makes the server offer and require explicit
TLS, separated by tabs. The credentials never appear on the command line. Listens on a
free port and writes "PORTA <n>" on standard output once it accepts connections.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    campos = sys.stdin.readline().rstrip("\n").split("\t")
    usuario, senha, pasta = campos[0], campos[1], campos[2]
    certificado = campos[3] if len(campos) > 3 else ""
    autorizador = DummyAuthorizer()
    autorizador.add_user(usuario, senha, pasta, perm="elradfmwMT")
    if certificado:
        class Tratador(TLS_FTPHandler):
            pass
        class CanalDadosTls(TLS_DTPHandler):
            def readable(self):
                # A client may start TLS on the data connection before it sends the
                # transfer command; pyftpdlib would take that first read for a
                # disconnection and close the channel.
                if self._ssl_accepting:
                    return True
                return super().readable()
        Tratador.dtp_handler = CanalDadosTls
        Tratador.certfile = certificado
        Tratador.tls_control_required = True
        Tratador.tls_data_required = True
    else:
        class Tratador(FTPHandler):
            pass
    Tratador.authorizer = autorizador
    Tratador.passive_ports = None
    servidor = FTPServer(("127.0.0.1", 0), Tratador)
    print("PORTA %d" % servidor.address[1], flush=True)
    servidor.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
