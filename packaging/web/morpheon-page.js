// Loads the program into the page: the WebAssembly module with progress
// shown, then the program itself, which draws its windows into #screen.
// Everything comes from this site; nothing is loaded from any other.
'use strict';

(function () {
    const root = document.documentElement;
    const screen = document.getElementById('screen');
    const status = document.getElementById('status');
    const message = document.getElementById('message');
    const progress = document.getElementById('progress');
    const restart = document.getElementById('restart');

    // The module's size before compression, written in by the build: a
    // compressed download's own length says nothing about the bytes read.
    const wasmSize = Number('@WASM_SIZE@') || 0;

    function setState(state, text, { showProgress = false, canRestart = false } = {}) {
        root.dataset.state = state;
        message.textContent = text;
        progress.hidden = !showProgress;
        restart.hidden = !canRestart;
        status.hidden = false;
    }

    function fail(text) {
        setState('failed', text, { canRestart: true });
        restart.textContent = 'Попробовать снова';
        screen.hidden = true;
    }

    restart.addEventListener('click', () => location.reload());

    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
        setState('unsupported',
            'Этот браузер не умеет выполнять WebAssembly, а без него Морфеон в браузере не работает. ' +
            'Откройте страницу в свежей версии Chrome, Firefox, Safari или Edge.');
        return;
    }

    async function fetchModule() {
        const response = await fetch('morpheon.wasm');
        if (!response.ok)
            throw new Error('сервер ответил ' + response.status);
        const total = wasmSize || Number(response.headers.get('Content-Length')) || 0;
        if (!response.body || !total) {
            progress.removeAttribute('value');
            return new Uint8Array(await response.arrayBuffer());
        }
        const reader = response.body.getReader();
        const chunks = [];
        let received = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done)
                break;
            chunks.push(value);
            received += value.length;
            progress.value = Math.min(100, (received * 100) / total);
        }
        const bytes = new Uint8Array(received);
        let at = 0;
        for (const chunk of chunks) {
            bytes.set(chunk, at);
            at += chunk.length;
        }
        return bytes;
    }

    function loadScript(src) {
        return new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = src;
            script.onload = resolve;
            script.onerror = () => reject(new Error('не загрузился ' + src));
            document.body.appendChild(script);
        });
    }

    // Once the program has drawn its first frame, the splash card, the
    // loading notice gives way to it.
    function running() {
        requestAnimationFrame(() => requestAnimationFrame(() => {
            if (root.dataset.state !== 'loading')
                return;
            root.dataset.state = 'running';
            status.hidden = true;
        }));
    }

    // After Exit and the closing screen the program has ended; its last
    // frame would otherwise stay on a page that no longer answers.
    function ended() {
        screen.hidden = true;
        setState('ended', 'Морфеон завершил работу.', { canRestart: true });
        restart.textContent = 'Запустить снова';
        restart.focus();
    }

    setState('loading', 'Морфеон загружается…', { showProgress: true });
    progress.value = 0;

    Promise.all([fetchModule(), loadScript('morpheon.js')]).then(([bytes]) => {
        message.textContent = 'Морфеон запускается…';
        progress.removeAttribute('value');
        return createQtAppInstance({
            qtContainerElements: [screen],
            instantiateWasm(imports, done) {
                WebAssembly.instantiate(bytes, imports).then(
                    (result) => done(result.instance, result.module),
                    (error) => {
                        console.error(error);
                        fail('Морфеон не удалось запустить в этом браузере. Обновите браузер и попробуйте снова.');
                    });
                return {};
            },
            postRun: [running],
            onAbort(what) {
                console.error(what);
                fail('Морфеон остановился из-за ошибки. Его можно запустить заново.');
            },
            onProgramEnded: ended,
        });
    }).catch((error) => {
        // The browser's own words stay in the console; the student reads Russian.
        console.error(error);
        fail('Морфеон не удалось загрузить. Проверьте подключение к сети и попробуйте снова.');
    });
})();
