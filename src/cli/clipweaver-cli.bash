# bash completion for clipweaver-cli: commands, options, and the options' values.

_clipweaver_cli() {
  local cur prev words cword
  _init_completion || return

  local commands="convert capture probe help"
  local videos='@(mp4|m4v|mov|mkv|webm|avi|wmv|asf|mpg|mpeg|vob|flv|3gp|ts|mts|m2ts|rm|rmvb|swf|ogv|MP4|MOV|MKV|AVI)'
  if ((cword == 1)); then
    COMPREPLY=($(compgen -W "$commands --version --help" -- "$cur"))
    return
  fi

  local command=${words[1]}
  case $command in
    convert)
      case $prev in
        -o | --output-folder) _filedir -d; return ;;
        --filter) COMPREPLY=($(compgen -W "smooth sharpen sawtooth" -- "$cur")); return ;;
        --effect)
          local IFS=$'\n'
          COMPREPLY=($(compgen -W $'None\nBlack/White\nGrayScale\nEmboss\nInvert\nBlur\nSharpen\nNoise\nBrighten\nRed\nGreen\nBlue' -- "$cur"))
          return ;;
        --format) COMPREPLY=($(compgen -W "jpg bmp gif still-gif tga tif pcx png ico" -- "$cur")); return ;;
        --gif-quality) COMPREPLY=($(compgen -W "0 1 2 3 4 5 6 7" -- "$cur")); return ;;
        --bmp-colors) COMPREPLY=($(compgen -W "bw bw-dither 16 256 24" -- "$cur")); return ;;
        --tga-colors | --tiff-colors) COMPREPLY=($(compgen -W "mono 256 24" -- "$cur")); return ;;
        --tiff-compression) COMPREPLY=($(compgen -W "none lzw jpeg zip" -- "$cur")); return ;;
        --ico-size) COMPREPLY=($(compgen -W "16 32 64" -- "$cur")); return ;;
        --ico-colors) COMPREPLY=($(compgen -W "16 256 16m" -- "$cur")); return ;;
        --overwrite) COMPREPLY=($(compgen -W "ask all skip cancel" -- "$cur")); return ;;
        -j | --jobs) COMPREPLY=($(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 1)")" -- "$cur")); return ;;
        --level) COMPREPLY=($(compgen -W "1 25 50 75 100" -- "$cur")); return ;;
        --start | --end | --ips | --size | --delay | --jpeg-quality | --ico-transparent | --max-size) return ;;
      esac
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-o --output-folder --start --end --ips --size --filter --effect --format
          --gif-quality --level --max-size --no-dither --delay --jpeg-quality --bmp-colors --tga-colors
          --tga-compress --tiff-colors --tiff-compression --ico-size --ico-colors --ico-transparent --overwrite
          -j --jobs -q --quiet --help --estimate" -- "$cur"))
        return
      fi
      _filedir "$videos"
      ;;
    capture)
      case $prev in
        -o | --output) _filedir '@(jpg|bmp|gif|tga|tif|pcx|png|ico)'; return ;;
        --filter) COMPREPLY=($(compgen -W "smooth sharpen sawtooth" -- "$cur")); return ;;
        --effect)
          local IFS=$'\n'
          COMPREPLY=($(compgen -W $'None\nBlack/White\nGrayScale\nEmboss\nInvert\nBlur\nSharpen\nNoise\nBrighten\nRed\nGreen\nBlue' -- "$cur"))
          return ;;
        --overwrite) COMPREPLY=($(compgen -W "ask all cancel" -- "$cur")); return ;;
        --at | --size) return ;;
      esac
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--at -o --output --size --filter --effect --overwrite --help" -- "$cur"))
        return
      fi
      _filedir "$videos"
      ;;
    probe)
      [[ $prev == --ips ]] && return
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--ips --json --help" -- "$cur"))
        return
      fi
      _filedir "$videos"
      ;;
    help)
      ((cword == 2)) && COMPREPLY=($(compgen -W "convert capture probe" -- "$cur"))
      ;;
  esac
} &&
  complete -F _clipweaver_cli clipweaver-cli
