#!/usr/bin/env node
'use strict';
// Stand-in backend for the till. Usage:
//   node devbackend/server.js --port PORT [--data DIR] [--host HOST] [--verbose] [--exit-with-parent]
// PORT 0 picks a free port. Once it accepts connections it prints
// "listening on PORT" and then "public key FILE"; it stops on SIGTERM.

const path = require('node:path');
const { createApp } = require('./lib/app');

function parseArgs(argv) {
  const args = { port: null, data: path.join(__dirname, '.data'), host: '127.0.0.1', verbose: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--port') args.port = value();
    else if (a === '--data') args.data = value();
    else if (a === '--host') args.host = value();
    else if (a === '--verbose') args.verbose = true;
    else if (a === '--exit-with-parent') args.exitWithParent = true;
    else if (a === '--help' || a === '-h') args.help = true;
    else throw new Error(`unknown argument ${a}`);
  }
  return args;
}

const USAGE = 'usage: node server.js --port PORT [--data DIR] [--host HOST] [--verbose] [--exit-with-parent]';

async function main() {
  let args;
  try {
    args = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`${e.message}\n${USAGE}`);
    process.exit(2);
  }
  if (args.help) {
    console.log(USAGE);
    return;
  }
  const port = Number(args.port);
  if (args.port === null || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`--port must be a number from 0 to 65535\n${USAGE}`);
    process.exit(2);
  }
  const log = (line) => process.stderr.write(`[devbackend] ${line}\n`);
  const app = createApp({ dataDir: path.resolve(args.data), log });
  if (args.verbose) {
    const addHttp = app.records.addHttp.bind(app.records);
    app.records.addHttp = (e) => {
      log(`${e.method} ${e.path}`);
      return addHttp(e);
    };
  }
  let bound;
  try {
    bound = await app.listen(port, args.host);
  } catch (e) {
    console.error(`cannot listen on ${args.host}:${port}: ${e.message}`);
    process.exit(1);
  }
  process.stdout.write(`listening on ${bound}\npublic key ${app.keys.publicPath}\n`);

  let stopping = false;
  const stop = async () => {
    if (stopping) return;
    stopping = true;
    const timer = setTimeout(() => process.exit(0), 3000);
    timer.unref();
    await app.close();
    process.exit(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  if (args.exitWithParent) {
    // A test program that crashed or was killed cannot stop us: leave when the parent is gone.
    const parent = process.ppid;
    setInterval(() => {
      if (process.ppid !== parent) stop();
    }, 1000).unref();
  }
}

main();
