// Debian's nginx serving a page folder with the site configuration the repo
// ships (packaging/nginx-site.conf), as a host would: started as a child of
// the test on a free loopback port with a prefix of its own, never as a
// daemon, and stopped by the test.
//
//   const site = await startNginx('build-web/page');   // site.base, site.stop()
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const siteConf = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../packaging/nginx-site.conf');
const brotliModule = '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so';
export const nginxPath = process.env.PAWFUSE_NGINX || '/usr/sbin/nginx';

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The shipped server block with its address and folder put in, inside the
// least a main configuration needs; everything nginx writes stays in `prefix`.
async function configure(prefix, root, port) {
  const site = (await readFile(siteConf, 'utf8'))
    .replace(/^\s*listen \[::\]:80;\n/m, '')
    .replace(/^(\s*)listen 80;/m, `$1listen 127.0.0.1:${port};`)
    .replace(/^(\s*)root \/var\/www\/pawfuse;/m, `$1root ${root};`);
  const temp = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi']
    .map((t) => `  ${t}_temp_path ${prefix}/${t};`).join('\n');
  const main = [
    'daemon off;',
    'master_process off;',
    `pid ${prefix}/nginx.pid;`,
    `error_log ${prefix}/error.log warn;`,
    existsSync(brotliModule) ? `load_module ${brotliModule};` : '',
    'events { worker_connections 256; }',
    'http {',
    `  access_log ${prefix}/access.log;`,
    temp,
    `  include ${prefix}/site.conf;`,
    '}',
  ].join('\n');
  await writeFile(path.join(prefix, 'site.conf'), existsSync(brotliModule) ? site : site.replace(/^\s*brotli_static on;\n/m, ''));
  await writeFile(path.join(prefix, 'nginx.conf'), `${main}\n`);
}

export async function startNginx(root) {
  const prefix = await mkdtemp(path.join(tmpdir(), 'pawfuse-nginx-'));
  for (let attempt = 0; ; ++attempt) {
    const port = await freePort();
    await configure(prefix, path.resolve(root), port);
    const child = spawn(nginxPath, ['-p', prefix, '-c', path.join(prefix, 'nginx.conf')], { stdio: 'ignore' });
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.once('error', () => {});
    const base = `http://127.0.0.1:${port}`;
    // Up once it answers; a port taken in the meantime makes it exit.
    let up = false;
    for (let i = 0; i < 100 && child.exitCode === null && !up; ++i) {
      up = await fetch(`${base}/index.html`, { method: 'HEAD' }).then(() => true, () => false);
      if (!up) await new Promise((r) => setTimeout(r, 50));
    }
    if (up) {
      return {
        base,
        log: () => readFile(path.join(prefix, 'error.log'), 'utf8').catch(() => ''),
        stop: async () => {
          if (child.exitCode === null) child.kill('SIGQUIT');
          await exited;
          await rm(prefix, { recursive: true, force: true });
        },
      };
    }
    child.kill('SIGKILL');
    await exited;
    if (attempt >= 3) {
      const log = await readFile(path.join(prefix, 'error.log'), 'utf8').catch(() => '');
      await rm(prefix, { recursive: true, force: true });
      throw new Error(`nginx did not start: ${log}`);
    }
  }
}
