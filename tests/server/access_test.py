"""Who is answered by decstats serve, and how: names, methods, sizes, tokens, TLS, addresses, and a socket that is handed over."""
import base64
import contextlib
import os
import shutil
import socket
import ssl
import subprocess
import time
import unittest
import warnings

from host import TOOL, environment
from serving import PATIENCE, Server, ServingTest


class Access(ServingTest):
    def raw(self, server, text, source=None):
        """What comes back on a connection until its end."""
        with socket.create_connection(("127.0.0.1", server.port), PATIENCE, (source, 0) if source else None) as connection:
            connection.settimeout(PATIENCE)
            parts = []
            with contextlib.suppress(OSError):  # the server may end it before it has all
                connection.sendall(text)
                connection.shutdown(socket.SHUT_WR)
                while part := connection.recv(65536):
                    parts.append(part)
            return b"".join(parts)

    def test_names(self):
        server = self.serve()
        for host in ("127.0.0.1:%d" % server.port, "localhost", "LocalHost:1", "[::1]:80", "127.0.0.9", socket.gethostname()):
            self.assertEqual(self.get(server, "/-/healthy", host=host).status, 200, host)
        for host in ("evil.example", "evil.example:%d" % server.port, "localhost.evil.example", "192.0.2.7", "127.0.0.1@evil.example"):
            for path in ("/-/healthy", "/", "/metrics", "/api/v1/decoders"):
                self.refusal(server, path, 403, host.split(":")[0], host=host)
        self.assertIn(b"HTTP/1.1 400 ", self.raw(server, b"GET / HTTP/1.1\r\n\r\n"))
        self.assertIn(b" 403 ", self.raw(server, b"GET / HTTP/1.0\r\n\r\n"))
        self.assertIn(b" 403 ", self.raw(server, b"GET / HTTP/1.1\r\nHost: localhost\r\nHost: evil.example\r\n\r\n"))
        named = self.serve("--host", "unit.example", "--host", "other.example")
        for host in ("unit.example", "OTHER.example:80"):
            self.assertEqual(self.get(named, "/-/healthy", host=host).status, 200)
        self.refusal(named, "/-/healthy", 403, host="third.example")

    def test_methods_and_bodies(self):
        server = self.serve()
        for method in ("POST", "PUT", "DELETE", "OPTIONS", "PATCH", "TRACE", "CONNECT", "GETX", "get"):
            answer = self.refusal(server, "/metrics", 405, "GET and HEAD", method=method)
            self.assertEqual(answer.headers["Allow"], "GET, HEAD")
        for header in ({"Content-Length": "5"}, {"Content-Length": "99999999999"}, {"Transfer-Encoding": "chunked"}):
            self.refusal(server, "/metrics", 400, "body", headers=header)
        self.assertEqual(self.get(server, "/metrics", headers={"Content-Length": "0"}).status, 200)
        self.assertEqual(self.get(server, "/metrics", method="HEAD").body, b"")
        two = self.raw(server, b"GET /-/healthy HTTP/1.1\r\nHost: localhost\r\n\r\n" * 2)
        self.assertEqual(two.count(b"healthy\n"), 2)

    def test_sizes(self):
        server = self.serve()
        self.assertEqual(self.get(server, "/-/healthy?" + "x" * 4000).status, 200)
        self.refusal(server, "/" + "x" * 5000, 414, "4096")
        self.refusal(server, "/-/healthy", 431, "8192", headers={"X-%d" % i: "x" * 1000 for i in range(10)})
        self.assertEqual(self.get(server, "/-/healthy", headers={"X-%d" % i: "x" * 1000 for i in range(7)}).status, 200)
        for text in (b"GET /" + b"x" * 100000 + b" HTTP/1.1\r\nHost: localhost\r\n\r\n",
                     b"GET / HTTP/1.1\r\nHost: localhost\r\n" + b"X: y\r\n" * 20000 + b"\r\n", b"x" * 100000):
            self.assertNotIn(b" 200 ", self.raw(server, text))
        self.assertEqual(self.get(server, "/-/healthy").status, 200)

    def test_token(self):
        path = self.directory / "token"
        path.write_text("0123456789abcdef.secret\n")
        path.chmod(0o644)
        self.refused("serve", "--listen", "127.0.0.1:0", "--token-file", "token", part="everybody may read the token")
        path.chmod(0o640)
        server = self.serve("--token-file", "token")
        self.assertEqual(self.get(server, "/-/healthy").status, 200)

        def basic(user, password):
            return {"Authorization": "Basic " + base64.b64encode((user + ":" + password).encode()).decode()}

        for headers in ({}, {"Authorization": "Bearer 0123456789abcdef.secreT"}, {"Authorization": "Basic 0123456789abcdef.secret"},
                        {"Authorization": "Bearer"}, {"Authorization": "x" * 5000}, basic("operator", "0123456789abcdef.secreT"),
                        basic("0123456789abcdef.secret", ""), basic("operator", "")):
            for page in ("/", "/page.js", "/page.css", "/icon.svg", "/metrics", "/api/v1/decoders", "/api/v1/fields", "/nothing"):
                self.refusal(server, page, 401, "token", headers=headers)
        asked = self.raw(server, b"GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n").split(b"\r\n")
        self.assertEqual([line for line in asked if line.startswith(b"WWW-Authenticate: ")],
                         [b"WWW-Authenticate: Bearer", b'WWW-Authenticate: Basic realm="decstats", charset="UTF-8"'])
        for right in ({"Authorization": "Bearer 0123456789abcdef.secret"}, basic("operator", "0123456789abcdef.secret"),
                      basic("", "0123456789abcdef.secret")):
            for page in ("/", "/page.js", "/metrics", "/api/v1/decoders", "/-/healthy"):
                self.assertEqual(self.get(server, page, headers=right).status, 200)
        for content in ("short\n", "", "sixteen characters and blanks\n"):
            path.write_text(content)
            self.refused("serve", "--listen", "127.0.0.1:0", "--token-file", "token", part="token")
        self.refused("serve", "--listen", "127.0.0.1:0", "--token-file", "none", part="No such file")

    def test_tls(self):
        if not shutil.which("openssl"):
            self.skipTest("openssl makes the certificates")
        for name in ("unit", "other"):
            subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                            "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", self.directory / (name + ".key"),
                            "-out", self.directory / (name + ".crt")], check=True, stderr=subprocess.DEVNULL)
        server = self.serve("--tls-cert", "unit.crt", "--tls-key", "unit.key")
        self.assertTrue(server.url.startswith("https://"))
        trusting = ssl.create_default_context(cafile=self.directory / "unit.crt")
        self.assertEqual(self.get(server, "/-/healthy", context=trusting).body, b"healthy\n")
        self.assertNotIn(b"healthy", self.raw(server, b"GET /-/healthy HTTP/1.1\r\nHost: localhost\r\n\r\n"))
        old = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        old.check_hostname, old.verify_mode = False, ssl.CERT_NONE
        old.set_ciphers("ALL:@SECLEVEL=0")
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            old.minimum_version, old.maximum_version = ssl.TLSVersion.TLSv1, ssl.TLSVersion.TLSv1_1
        with self.assertRaises((ssl.SSLError, OSError)):
            self.get(server, "/-/healthy", context=old)
        self.refused("serve", "--listen", "127.0.0.1:0", "--tls-cert", "unit.crt", "--tls-key", "other.key", part="certificate and key")
        self.refused("serve", "--listen", "127.0.0.1:0", "--tls-cert", "unit.key", "--tls-key", "unit.key", part="certificate and key")
        self.refused("serve", "--tls-cert", "unit.crt", part="--tls-key")

    def test_addresses(self):
        server = self.serve()
        self.assertTrue(server.url.startswith("http://127.0.0.1:"))
        self.refused("serve", "--listen", server.url[7:-1], part="Address already in use")
        for address in ("127.0.0.1", ":80", "127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:x", "::1:80", "[::1]", ""):
            if address:
                self.refused("serve", "--listen", address, part="an address and a port are expected")
        self.refused("serve", "--listen", "192.0.2.1:9720", part="192.0.2.1:9720")

        process = self.start("serve", "--listen", "0.0.0.0:0", stderr=subprocess.PIPE)
        everywhere = Server(process, process.stdout.readline().strip())
        self.assertEqual(self.get(everywhere, "/-/healthy").status, 200)
        self.refusal(everywhere, "/-/healthy", 403, host="192.0.2.1")
        process.terminate()
        process.wait()
        told = process.stderr.read().splitlines()
        self.assertEqual(len(told), 2, told)
        self.assertIn("--token-file", told[0])
        self.assertIn("--tls-cert", told[1])

    def test_connections_of_one_address(self):
        server = self.serve()
        idle = []
        for _ in range(60):
            idle.append(socket.create_connection(("127.0.0.1", server.port), PATIENCE))
            idle[-1].sendall(b"GET /-/healthy HTTP/1.1\r\n")
        time.sleep(0.5)
        self.assertLess(server.descriptors(), 32 + 20)
        begin = time.monotonic()
        self.assertEqual(self.get(server, "/metrics", source="127.0.0.2").status, 200)
        self.assertLess(time.monotonic() - begin, 1)
        for connection in idle:
            connection.close()
        self.until(lambda: server.descriptors() < 20, 5)
        self.assertEqual(self.get(server, "/metrics").status, 200)

    def test_a_socket_that_is_handed_over(self):
        def hand_over(listening, *arguments):
            """Starts the server as systemd does."""
            def prepare():
                os.dup2(listening.fileno(), 3, inheritable=True)
                os.environ["LISTEN_PID"] = str(os.getpid())
            launcher = "LISTEN_PID=$$ exec \"$@\""
            return subprocess.Popen(["/bin/sh", "-c", launcher, "sh", *TOOL, "serve", *arguments], env={**environment(self.live), "LISTEN_FDS": "1"},
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, pass_fds=(3,),
                                    preexec_fn=prepare, cwd=self.directory)

        with socket.socket() as listening:
            listening.bind(("127.0.0.1", 0))
            listening.listen()
            process = hand_over(listening)
            port = listening.getsockname()[1]
            url = process.stdout.readline().strip()
            self.assertEqual(url, "http://127.0.0.1:%d/" % port)
            self.assertEqual(self.get(Server(process, url), "/-/healthy").status, 200)
            process.terminate()
            self.assertEqual(process.wait(PATIENCE), 0)
            refused = hand_over(listening, "--listen", "127.0.0.1:0")
            self.assertIn("handed over", refused.communicate(timeout=PATIENCE)[1])
            self.assertEqual(refused.returncode, 2)
            process.stdout.close()
            process.stderr.close()


if __name__ == "__main__":
    unittest.main()
